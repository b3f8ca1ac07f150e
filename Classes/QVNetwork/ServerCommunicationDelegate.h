#pragma once

#include <memory>

class QVBaseResponse;

// A request's own listener on the delegate path of the client, told on the main queue.
class ServerCommunicationDelegate {
public:
    virtual ~ServerCommunicationDelegate() = default;

    virtual void onRequestSuccess(const std::shared_ptr<QVBaseResponse>& response) = 0;
    virtual void onRequestFail(const std::shared_ptr<QVBaseResponse>& response) = 0;
};
