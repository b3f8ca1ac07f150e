/*
 * Ties image loads to views, so that a late result cannot overwrite a newer one. Each view carries
 * a table from operation key to its current load; starting a load cancels the listed one, sets the
 * placeholder and lists the new operation. When a result arrives, it is used only if its own
 * operation is still the listed one. The table has no lock, which is why this must stay on the
 * main thread.
 */
#include "UIView+WebCache.h"

#include "dispatch/MainThread.h"

#include <map>

namespace {

using OperationTable = std::map<std::string, std::shared_ptr<SDWebImageCombinedOperation>>;

// Only the address matters, as the key of the associated object.
const char s_operationsKey = 0;

// The table is made on first use and then fetched again, so the reference is to the stored one and
// not to the temporary.
OperationTable& operationsOf(UIView& view)
{
    if (auto* table = view.associated<OperationTable>(&s_operationsKey))
        return *table;
    view.setAssociatedObject(&s_operationsKey, OperationTable());
    return *view.associated<OperationTable>(&s_operationsKey);
}

std::shared_ptr<SDWebImageCombinedOperation> currentOperation(UIView& view, const std::string& operationKey)
{
    OperationTable& operations = operationsOf(view);
    auto found = operations.find(operationKey);
    return found == operations.end() ? nullptr : found->second;
}

}

void sd_cancelImageLoadOperationWithKey(UIView& view, const std::string& operationKey)
{
    assertMainThread();
    OperationTable& operations = operationsOf(view);
    auto found = operations.find(operationKey);
    if (found == operations.end())
        return;
    // Taken out of the table first, so the slot no longer lists the load when cancel runs.
    std::shared_ptr<SDWebImageCombinedOperation> operation = std::move(found->second);
    operations.erase(found);
    if (operation)
        operation->cancel();
}

void sd_internalSetImageWithURL(UIView& view, const std::optional<NSURL>& url, const std::shared_ptr<UIImage>& placeholder,
    const std::string& operationKey, const SDSetImageBlock& setImage, SDExternalCompletionBlock completed)
{
    sd_cancelImageLoadOperationWithKey(view, operationKey);
    setImage(view, placeholder);

    // A load does not keep its view alive; if the view is gone when the result comes, the result
    // is dropped.
    std::weak_ptr<NSObject> weakView = view.weak_from_this();
    // Filled once the load has started; an image found in memory completes before that.
    auto thisLoad = std::make_shared<std::weak_ptr<SDWebImageCombinedOperation>>();
    auto operation = SDWebImageManager::sharedManager().loadImageWithURL(url,
        [weakView, thisLoad, operationKey, setImage, completed = std::move(completed)](std::shared_ptr<UIImage> image, std::optional<Data>,
            std::shared_ptr<NSError> error, SDImageCacheType cacheType, bool, const std::optional<NSURL>& imageURL) {
            auto view = std::static_pointer_cast<UIView>(weakView.lock());
            // If load B replaced load A in this slot, the table gives B while A's thisLoad gives
            // A, so A ends here without touching the view or calling completed. For an image found
            // in memory both sides are null: the old entry was cancelled above and thisLoad is not
            // yet filled.
            if (!view || currentOperation(*view, operationKey) != thisLoad->lock())
                return;
            operationsOf(*view).erase(operationKey);
            // On failure there is no image, so the placeholder stays while completed still
            // receives the error.
            if (image)
                setImage(*view, image);
            if (completed)
                completed(image, error, cacheType, imageURL);
        });
    *thisLoad = operation;
    operationsOf(view)[operationKey] = operation;
}
