/*
 * Keeps observers in a registry that the centre owns and tokens reach through weak pointers, so a
 * token can outlive its centre. Posting copies the matching handlers under the registry's mutex,
 * then calls them with the mutex released, checking before each call that the observer is still
 * registered. Registration order and the ids handed out under the same lock decide who is called
 * and in what order.
 */
#include "platform/NotificationCenter.h"

#include "platform/Log.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

struct ObserverToken::Registry {
    struct Entry {
        uint64_t id;
        std::string name;
        const void* object;
        // Shared so that a handler that removes itself stays alive until it returns.
        std::shared_ptr<NotificationCenter::Handler> handler;
    };
    mutable std::mutex mutex;
    std::vector<Entry> entries;
    // Ids start at 1 because 0 marks a token that holds no observation.
    uint64_t nextId = 1;

    void remove(uint64_t id) {
        std::lock_guard lock(mutex);
        std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
    }
    bool contains(uint64_t id) const {
        std::lock_guard lock(mutex);
        return std::any_of(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    }
};

// Setting the source's id to 0 keeps its destructor from removing the observation that has just
// moved here.
ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : _registry(std::move(other._registry)), _id(std::exchange(other._id, 0)) {}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        // Ends the observation this token held before taking over the other; otherwise the old
        // observer would stay registered with no token to remove it.
        reset();
        _registry = std::move(other._registry);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

ObserverToken::~ObserverToken() { reset(); }

void ObserverToken::reset() {
    if (_id != 0) {
        if (auto registry = _registry.lock()) registry->remove(_id);
    }
    _registry.reset();
    _id = 0;
}

bool ObserverToken::isActive() const {
    auto registry = _registry.lock();
    return registry && _id != 0 && registry->contains(_id);
}

NotificationCenter::NotificationCenter() : _registry(std::make_shared<ObserverToken::Registry>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers held in static objects may unregister during exit.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

ObserverToken NotificationCenter::addObserver(const std::string& name, const void* object, Handler handler) {
    // An empty handler registers nothing and returns an inactive token.
    if (!handler) return {};
    std::lock_guard lock(_registry->mutex);
    uint64_t id = _registry->nextId++;
    _registry->entries.push_back({id, name, object, std::make_shared<Handler>(std::move(handler))});
    return ObserverToken(_registry, id);
}

void NotificationCenter::post(const std::string& name, const void* object, NotificationUserInfo userInfo) {
    post(Notification{name, object, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification) {
    // Deliver to the observers registered when posting began, in registration
    // order, skipping any that a handler removed in the meantime.
    std::vector<std::pair<uint64_t, std::shared_ptr<Handler>>> targets;
    {
        // The lock ends with this block: the mutex is not recursive, so a handler that adds or
        // removes observers would deadlock if it were still held.
        std::lock_guard lock(_registry->mutex);
        for (const auto& e : _registry->entries) {
            if (!e.name.empty() && e.name != notification.name) continue;
            if (e.object && e.object != notification.object) continue;
            targets.emplace_back(e.id, e.handler);
        }
    }
    auto registry = _registry;  // a handler may destroy this centre
    for (auto& [id, handler] : targets) {
        // Looked up afresh for each target, since an earlier handler may have reset this one's
        // token.
        if (!registry->contains(id)) continue;
        // A handler that throws a `std::exception` is logged and the remaining observers still
        // hear the notification; other thrown types pass through to the poster.
        try {
            (*handler)(notification);
        } catch (const std::exception& e) {
            logMessage("Observer of %s failed: %s", notification.name.c_str(), e.what());
        }
    }
}

size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(_registry->mutex);
    return _registry->entries.size();
}
