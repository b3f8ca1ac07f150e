#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Calls of a receiver's member function with its arguments, as typed calls: an invocation
// keeps the receiver and copies of the arguments until it is invoked.

template<typename T, typename R, typename... Parameters, typename... Arguments>
std::function<R()> invocationWithSelector(const std::shared_ptr<T>& receiver, R (T::*selector)(Parameters...), Arguments&&... arguments)
{
    return [receiver, selector, ... arguments = std::decay_t<Arguments>(std::forward<Arguments>(arguments))]() -> R {
        return ((*receiver).*selector)(arguments...);
    };
}

template<typename T, typename R, typename... Parameters, typename... Arguments>
R invokeWithSelector(T& receiver, R (T::*selector)(Parameters...), Arguments&&... arguments)
{
    return (receiver.*selector)(std::forward<Arguments>(arguments)...);
}

// Stores the result in returnValue; a function without a result leaves it untouched.
template<typename T, typename R, typename Result, typename... Parameters, typename... Arguments>
void invokeWithSelectorReturnValue(T& receiver, R (T::*selector)(Parameters...), Result* returnValue, Arguments&&... arguments)
{
    if constexpr (std::is_void_v<R>) {
        (receiver.*selector)(std::forward<Arguments>(arguments)...);
    } else {
        R result = (receiver.*selector)(std::forward<Arguments>(arguments)...);
        if (returnValue)
            *returnValue = std::move(result);
    }
}
