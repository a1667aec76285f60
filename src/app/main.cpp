#include "app/Application.h"
#include "app/RendererChoice.h"

int main(int argc, char** argv) {
    chooseRenderer();  // before the toolkit reads GSK_RENDERER
    auto app = Application::create();
    return app->run(argc, argv);
}
