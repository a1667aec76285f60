#include "app/Application.h"
#include "app/RendererChoice.h"
#include "app/StockPreload.h"

int main(int argc, char** argv) {
    chooseRenderer();  // before the toolkit reads GSK_RENDERER
    preloadStock();    // beside the toolkit's start-up
    auto app = Application::create();
    return app->run(argc, argv);
}
