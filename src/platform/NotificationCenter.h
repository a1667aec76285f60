#pragma once
// Named notifications delivered synchronously to observers.
//
// A notification carries a name, the object that sent it (an identity pointer,
// never dereferenced here) and a user-info dictionary. Observers register for a
// name (empty: every name) and optionally for one sender (null: any sender) and
// receive an ObserverToken; the observation lasts as long as the token, so an
// object that owns its token cannot be called after it is gone.
//
// Posting is synchronous on the caller's thread. Observers may add or remove
// observers, or post again, from inside a handler: an observer removed while a
// notification is being delivered is not called any more for it, and an
// observer added meanwhile first hears the next notification.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

using NotificationUserInfo = std::map<std::string, std::any>;

struct Notification {
    std::string name;
    const void* object = nullptr;
    NotificationUserInfo userInfo;

    // The user-info value under key when it holds a T, else null.
    template <typename T>
    const T* userInfoValue(const std::string& key) const {
        auto it = userInfo.find(key);
        return it == userInfo.end() ? nullptr : std::any_cast<T>(&it->second);
    }
};

class NotificationCenter;

// Move-only handle of one observation; destroying or resetting it removes the
// observer. It may outlive its centre (it then does nothing).
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    // Removes the observer now (no effect when already removed).
    void reset();
    bool isActive() const;

private:
    friend class NotificationCenter;
    struct Registry;
    ObserverToken(std::weak_ptr<Registry> registry, uint64_t id) : _registry(std::move(registry)), _id(id) {}
    std::weak_ptr<Registry> _registry;
    uint64_t _id = 0;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide centre.
    static NotificationCenter& defaultCenter();

    // name empty: every notification; object null: from any sender.
    [[nodiscard]] ObserverToken addObserver(const std::string& name, const void* object, Handler handler);
    [[nodiscard]] ObserverToken addObserver(const std::string& name, Handler handler) {
        return addObserver(name, nullptr, std::move(handler));
    }

    void post(const Notification& notification);
    void post(const std::string& name, const void* object = nullptr, NotificationUserInfo userInfo = {});

    // Number of live observers (for tests and diagnostics).
    size_t observerCount() const;

private:
    std::shared_ptr<ObserverToken::Registry> _registry;
};
