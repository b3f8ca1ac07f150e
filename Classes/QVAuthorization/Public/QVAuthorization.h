#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Exchanges the host's app key, app secret and associated id for this system's user id and
// access token, and keeps them in the account store. Callbacks run on a background queue.
class QVAuthorization {
public:
    // User id and access token: 0 and an empty or absent token mean failure.
    using Callback = std::function<void(unsigned long userId, const std::optional<std::string>& accessToken)>;

    static constexpr const char* kApiVersion = "1.0";

    static QVAuthorization& sharedInstance();

    // The tenant login. A reply with code 200 fills the account store; a transport failure
    // clears it; any other code leaves it as it was.
    void authorizeDevice(const std::string& appKey, const std::string& appSecret, const std::string& associatedId, Callback callback);
    // The tenant and subscription authorization.
    void authorize(std::int32_t tenantId, std::int32_t subscriptionId, const std::optional<std::string>& associatedId, Callback callback);
    // Sends the system time zone for a device; the outcome is not looked at.
    void reportTimezone(const std::optional<std::string>& model, const std::optional<std::string>& mac);

private:
    QVAuthorization();
};
