/*
 * Keeps observers in a shared registry and delivers each post in two stages. Post first copies the
 * matching observers under the lock, then calls them without it, so a handler may add or remove
 * observers or post again. Registration is checked again before each handler runs, both here and
 * on a queue. For observers with a queue, Post returns once the delivery is handed over, not once
 * it has run.
 */
#include "Host/Foundation/NotificationCenter.h"

#include <vector>

#include "Host/Foundation/RunLoop.h"

namespace host::foundation
{
NotificationCenter::NotificationCenter() : m_Registry(std::make_shared<Registry>())
{
}

bool NotificationCenter::Registry::IsRegistered(ObserverToken token) const
{
    // Takes the mutex itself, so it must not be called with the mutex held.
    std::lock_guard lock(mutex);
    return observers.count(token) != 0;
}

NotificationCenter::ObserverToken NotificationCenter::AddObserver(const std::string& name, const void* object,
                                                                  Handler handler, RunLoop* queue)
{
    std::lock_guard lock(m_Registry->mutex);
    // Tokens only grow and the map is ordered by token, which is what gives delivery in the order
    // of adding.
    ObserverToken token = m_Registry->nextToken++;
    m_Registry->observers.emplace(token, Observer{name, object, std::move(handler), queue});
    return token;
}

void NotificationCenter::RemoveObserver(ObserverToken token)
{
    std::lock_guard lock(m_Registry->mutex);
    m_Registry->observers.erase(token);
}

size_t NotificationCenter::ObserverCount() const
{
    std::lock_guard lock(m_Registry->mutex);
    return m_Registry->observers.size();
}

void NotificationCenter::Post(const std::string& name, const void* object, std::map<std::string, std::any> userInfo)
{
    // Shared and constant, because queued deliveries may still read it after Post has returned.
    auto notification = std::make_shared<const Notification>(Notification{name, object, std::move(userInfo)});
    std::vector<std::pair<ObserverToken, Observer>> matching;
    {
        std::lock_guard lock(m_Registry->mutex);
        // An observer added by a handler during this post is not in the copy and first hears the
        // next one.
        for (const auto& [token, observer] : m_Registry->observers)
        {
            if ((observer.name.empty() || observer.name == name) && (!observer.object || observer.object == object))
                matching.emplace_back(token, observer);
        }
    }
    for (auto& [token, observer] : matching)
    {
        // An observer removed by an earlier one during this post is not called.
        if (!m_Registry->IsRegistered(token))
            continue;
        if (observer.queue)
        {
            // A weak pointer, so a waiting delivery does not keep the registry alive; once the
            // centre is gone, the lock fails and the handler is skipped.
            std::weak_ptr<Registry> registry = m_Registry;
            // Captured by name: not every compiler captures a structured binding.
            observer.queue->DispatchAsync([registry, id = token, handler = observer.handler, notification] {
                auto alive = registry.lock();
                if (alive && alive->IsRegistered(id))
                    handler(*notification);
            });
        }
        else
            observer.handler(*notification);
    }
}

NotificationCenter& DefaultNotificationCenter()
{
    static NotificationCenter center;
    return center;
}
}
