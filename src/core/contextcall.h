#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

template<typename Signature>
class ContextCall;

// A function a lower tier calls to ask the tier above it something: a direct call where a signal could not
// carry the answer back. Like a connection with a context object it is not called once that object is gone;
// without a context object it is called as long as it is set.
template<typename R, typename... Args>
class ContextCall<R(Args...)>
{
public:
    ContextCall() = default;
    ContextCall(const QObject* context, std::function<R(Args...)> function)
        : m_context(context), m_bound(context != nullptr), m_function(std::move(function))
    {
    }

    // Whether there is a function to call and its context object, if it has one, still lives.
    bool isCallable() const { return m_function && (!m_bound || m_context); }
    R operator()(Args... args) const { return m_function(std::forward<Args>(args)...); }

private:
    QPointer<const QObject> m_context;
    bool m_bound = false;
    std::function<R(Args...)> m_function;
};
