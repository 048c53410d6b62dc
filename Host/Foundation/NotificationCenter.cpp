#include "Host/Foundation/NotificationCenter.h"

#include <memory>
#include <vector>

#include "Host/Foundation/RunLoop.h"

namespace host::foundation
{
NotificationCenter::ObserverToken NotificationCenter::AddObserver(const std::string& name, const void* object,
                                                                  Handler handler, RunLoop* queue)
{
    std::lock_guard lock(m_Mutex);
    ObserverToken token = m_NextToken++;
    m_Observers.emplace(token, Observer{name, object, std::move(handler), queue});
    return token;
}

void NotificationCenter::RemoveObserver(ObserverToken token)
{
    std::lock_guard lock(m_Mutex);
    m_Observers.erase(token);
}

bool NotificationCenter::IsRegistered(ObserverToken token) const
{
    std::lock_guard lock(m_Mutex);
    return m_Observers.count(token) != 0;
}

size_t NotificationCenter::ObserverCount() const
{
    std::lock_guard lock(m_Mutex);
    return m_Observers.size();
}

void NotificationCenter::Post(const std::string& name, const void* object, std::map<std::string, std::any> userInfo)
{
    auto notification = std::make_shared<const Notification>(Notification{name, object, std::move(userInfo)});
    std::vector<std::pair<ObserverToken, Observer>> matching;
    {
        std::lock_guard lock(m_Mutex);
        for (const auto& [token, observer] : m_Observers)
        {
            if ((observer.name.empty() || observer.name == name) && (!observer.object || observer.object == object))
                matching.emplace_back(token, observer);
        }
    }
    for (auto& [token, observer] : matching)
    {
        // An observer removed by an earlier one during this post is not called.
        if (!IsRegistered(token))
            continue;
        if (observer.queue)
        {
            observer.queue->DispatchAsync([this, token, handler = observer.handler, notification] {
                if (IsRegistered(token))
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
