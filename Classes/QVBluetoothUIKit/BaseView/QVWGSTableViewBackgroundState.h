#pragma once

// What the placeholder behind a table or a page shows.
enum class QVWGSTableViewBackgroundState : unsigned { Loading = 0, Failed = 1, NoData = 2, Nothing = 3 };
