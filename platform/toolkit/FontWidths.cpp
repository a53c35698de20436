// SPDX-License-Identifier: MIT
#include "platform/toolkit/FontWidths.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/toolkit/CodePageText.h"
#include "platform/toolkit/LineStore.h"

namespace {

KqWidthCache::Limits GrowingWithTheLines() {
    KqWidthCache::Limits limits;
    limits.alive = &KqLineStore::Alive;
    return limits;
}

} // namespace

KqFontWidths::KqFontWidths(const QFont& measured, unsigned int page)
    : font(measured), metrics(measured), height(metrics.height()), codePage(page),
      cache(GrowingWithTheLines()) {}

int32_t KqFontWidths::Width(const char* text, int32_t length) {
    int32_t width = 0;
    const KqWidthCache::Key key = cache.KeyOf(text, length);
    if (cache.Find(key, &width))
        return width;
    // The conversion reads the process code page, which the caller asked for this cache in.
    width = metrics.horizontalAdvance(kqtext::ToUnicode(text, length));
    cache.Keep(key, width);
    return width;
}

namespace {

// The pairs measured last, the latest first.
constexpr size_t kPairsKept = 4;

std::vector<std::shared_ptr<KqFontWidths>>& Kept() {
    // Never destroyed: fonts may not be let go after the application object at exit.
    static auto* kept = new std::vector<std::shared_ptr<KqFontWidths>>;
    return *kept;
}

} // namespace

std::shared_ptr<KqFontWidths> KqFontWidthsFor(const QFont& font, unsigned int codePage) {
    std::vector<std::shared_ptr<KqFontWidths>>& kept = Kept();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if ((*it)->CodePage() == codePage && (*it)->Font() == font) {
            std::rotate(kept.begin(), it, it + 1);
            return kept.front();
        }
    }
    std::shared_ptr<KqFontWidths> made(new (std::nothrow) KqFontWidths(font, codePage));
    if (!made)
        return made;
    try {
        if (kept.size() >= kPairsKept)
            kept.pop_back();
        kept.insert(kept.begin(), made);
    } catch (const std::bad_alloc&) {
        // Unshared, it still serves the device context that asked.
    }
    return made;
}
