#pragma once

#include "QVDeviceManager/Utils/JXMutiDelegateWeak.h"
#include "runtime/NSObject.h"

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

// Listeners per protocol on any object: held weakly, each at most once per protocol. A
// protocol is an abstract class; a broadcast calls one of its members on every live listener,
// synchronously on the caller's thread, without holding the table's lock, so a listener may
// add or remove listeners from inside the call. Released listeners are dropped at the next
// add, remove or broadcast. The order among listeners carries no meaning.

void jx_addDelegate(NSObject& owner, const JXMutiDelegateWeak& listener, std::type_index protocol);
void jx_removeDelegate(NSObject& owner, const void* listener, std::type_index protocol);
void jx_removeAllDelegatesForProtocol(NSObject& owner, std::type_index protocol);
void jx_removeAllDegatesForAllProtocols(NSObject& owner);
// The live listeners of the protocol, after dropping the released ones.
std::vector<std::shared_ptr<void>> jx_delegatesForProtocol(NSObject& owner, std::type_index protocol);

template<typename Protocol>
void jx_addDelegate(NSObject& owner, const std::shared_ptr<Protocol>& listener)
{
    if (listener)
        jx_addDelegate(owner, JXMutiDelegateWeak::proxyWithTarget(listener), std::type_index(typeid(Protocol)));
}

template<typename Protocol>
void jx_removeDelegate(NSObject& owner, const Protocol* listener)
{
    jx_removeDelegate(owner, static_cast<const void*>(listener), std::type_index(typeid(Protocol)));
}

template<typename Protocol>
void jx_removeAllDelegatesForProtocol(NSObject& owner)
{
    jx_removeAllDelegatesForProtocol(owner, std::type_index(typeid(Protocol)));
}

// call(Protocol&) once per live listener.
template<typename Protocol, typename Call>
void jx_performforProtocol(NSObject& owner, Call&& call)
{
    for (const auto& target : jx_delegatesForProtocol(owner, std::type_index(typeid(Protocol))))
        call(*static_cast<Protocol*>(target.get()));
}
