#include "graphics/BitmapPool.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Smaller bitmaps come from the heap's free lists, whose pages are already touched.
constexpr long kSmallestKept = 64 * 1024;
// A window picture and its image, and room for a second size.
constexpr std::size_t kKept = 4;

struct Pool {
    std::mutex mutex;
    // Oldest first.
    std::vector<CairoSurfacePtr> surfaces;
};

Pool& pool()
{
    // Never destroyed: images may still be let go of while the process ends.
    static auto* s_pool = new Pool;
    return *s_pool;
}

bool isFree(cairo_surface_t* surface)
{
    // Only the pool's own reference is left, so no one can read or draw into it.
    return cairo_surface_get_reference_count(surface) == 1;
}

bool hasSize(cairo_surface_t* surface, int width, int height)
{
    return cairo_image_surface_get_width(surface) == width && cairo_image_surface_get_height(surface) == height;
}

CairoSurfacePtr reuse(int width, int height)
{
    Pool& kept = pool();
    std::lock_guard lock(kept.mutex);
    for (const CairoSurfacePtr& surface : kept.surfaces) {
        if (hasSize(surface.get(), width, height) && isFree(surface.get())) {
            // What its last holder did with the pixels happens before we touch them.
            std::atomic_thread_fence(std::memory_order_acquire);
            return CairoSurfacePtr(cairo_surface_reference(surface.get()));
        }
    }
    return nullptr;
}

void keep(cairo_surface_t* surface)
{
    Pool& kept = pool();
    std::lock_guard lock(kept.mutex);
    if (kept.surfaces.size() >= kKept) {
        // A free one goes first; else the oldest, which its holders keep alive without us.
        auto victim = kept.surfaces.begin();
        for (auto it = kept.surfaces.begin(); it != kept.surfaces.end(); ++it) {
            if (isFree(it->get())) {
                victim = it;
                break;
            }
        }
        kept.surfaces.erase(victim);
    }
    kept.surfaces.emplace_back(cairo_surface_reference(surface));
}

}

CairoSurfacePtr BitmapPool::take(int width, int height, Pixels pixels)
{
    if (width <= 0 || height <= 0 || static_cast<long>(width) * height < kSmallestKept)
        return CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (CairoSurfacePtr surface = reuse(width, height)) {
        if (pixels == Pixels::Cleared) {
            cairo_surface_flush(surface.get());
            std::memset(cairo_image_surface_get_data(surface.get()), 0, static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get())) * height);
            cairo_surface_mark_dirty(surface.get());
        }
        return surface;
    }
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS)
        keep(surface.get());
    return surface;
}
