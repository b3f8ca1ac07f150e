/*
 * Builds the record of one alert button; title and handler are moved all the way into the members,
 * and an empty handler is accepted.
 */
#include "QVBluetoothUIKit/TKAlert/TKAlertViewAction.h"

std::shared_ptr<TKAlertViewAction> TKAlertViewAction::actionWithTitle(std::string title, TKAlertViewActionType type, TKAlertViewActionHandler handler)
{
    return std::make_shared<TKAlertViewAction>(std::move(title), type, std::move(handler));
}

TKAlertViewAction::TKAlertViewAction(std::string title, TKAlertViewActionType type, TKAlertViewActionHandler handler)
    : m_title(std::move(title)), m_type(type), m_handler(std::move(handler))
{
}
