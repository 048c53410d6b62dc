#pragma once
// Named notifications delivered synchronously to observers, filtered by name and sender.
// Observers that ask for a queue get the notification through that run loop's main queue instead.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace host::foundation
{
class RunLoop;

struct Notification
{
    std::string name;
    const void* object = nullptr;
    std::map<std::string, std::any> userInfo;
};

class NotificationCenter
{
public:
    using ObserverToken = uint64_t;
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();

    // An empty name observes every name; a null object observes every sender.
    ObserverToken AddObserver(const std::string& name, const void* object, Handler handler, RunLoop* queue = nullptr);
    void RemoveObserver(ObserverToken token);
    // Delivers to every matching observer, in the order they were added, before returning.
    void Post(const std::string& name, const void* object = nullptr, std::map<std::string, std::any> userInfo = {});

    size_t ObserverCount() const;

private:
    struct Observer
    {
        std::string name;
        const void* object = nullptr;
        Handler handler;
        RunLoop* queue = nullptr;
    };
    // Shared with deliveries waiting on a queue, which may run after the centre is gone.
    struct Registry
    {
        mutable std::mutex mutex;
        std::map<ObserverToken, Observer> observers;
        ObserverToken nextToken = 1;
        bool IsRegistered(ObserverToken token) const;
    };

    std::shared_ptr<Registry> m_Registry;
};

// The process's default notification centre.
NotificationCenter& DefaultNotificationCenter();
}
