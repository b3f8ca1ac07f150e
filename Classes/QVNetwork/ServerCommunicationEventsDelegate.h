#pragma once

#include <memory>

class QVBaseRequest;
class QVBaseResponse;
class ServerCommunicationProtocol;

// An observer of every request of the client. Every method is optional: the defaults do what
// "not implemented" means.
class ServerCommunicationEventsDelegate {
public:
    virtual ~ServerCommunicationEventsDelegate() = default;

    // Asked before an upload of a request's bytes; false keeps it from being sent.
    virtual bool serverCommunicationManagerShouldSendRequest(ServerCommunicationProtocol&, const std::shared_ptr<QVBaseRequest>&) { return true; }
    virtual void communicationManagerSendRequestSucceed(ServerCommunicationProtocol&, const std::shared_ptr<QVBaseRequest>&, const std::shared_ptr<QVBaseResponse>&) { }
    virtual void communicationManagerSendRequestFailed(ServerCommunicationProtocol&, const std::shared_ptr<QVBaseRequest>&, const std::shared_ptr<QVBaseResponse>&) { }
    virtual void communicationManagerDidReceiveInvalidDataResponse(ServerCommunicationProtocol&, const std::shared_ptr<QVBaseResponse>&) { }
};
