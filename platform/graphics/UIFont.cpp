/*
 * Turns a family, size, weight and slant into a Pango font description plus the metrics that text
 * code needs. The constructor fills in the description, then looks up the face's data, which is
 * resolved once per face at a large size and scaled to the point size. Lookup by name goes through
 * fontconfig to find an installed face and falls back to the system font. Both lookups keep
 * process-wide caches, each behind its own mutex.
 */
#include "graphics/UIFont.h"

#include "graphics/GLibPtr.h"
#include "graphics/TextEngine.h"

#include <cmath>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

namespace {

// Takes the first step whose bound lies above the weight, so the table must stay in ascending
// order. For example, 0.3 is not below 0.265 but is below 0.35, giving semibold. Bounds are
// exclusive: exactly 0.115 is already medium.
PangoWeight pangoWeight(UIFontWeight weight)
{
    struct Step {
        UIFontWeight below;
        PangoWeight pango;
    };
    static constexpr Step s_steps[] = {
        { -0.7, PANGO_WEIGHT_THIN }, { -0.5, PANGO_WEIGHT_ULTRALIGHT }, { -0.2, PANGO_WEIGHT_LIGHT },
        { 0.115, PANGO_WEIGHT_NORMAL }, { 0.265, PANGO_WEIGHT_MEDIUM }, { 0.35, PANGO_WEIGHT_SEMIBOLD },
        { 0.48, PANGO_WEIGHT_BOLD }, { 0.59, PANGO_WEIGHT_ULTRABOLD },
    };
    for (const Step& step : s_steps) {
        if (weight < step.below)
            return step.pango;
    }
    return PANGO_WEIGHT_HEAVY;
}

// Maps the 100 to 900 scale back to UIKit weights, cutting halfway between the hundreds: 450 is
// still regular and 451 is medium.
UIFontWeight fontWeightFromOpenType(int weight)
{
    if (weight <= 150)
        return UIFontWeightThin;
    if (weight <= 250)
        return UIFontWeightUltraLight;
    if (weight <= 350)
        return UIFontWeightLight;
    if (weight <= 450)
        return UIFontWeightRegular;
    if (weight <= 550)
        return UIFontWeightMedium;
    if (weight <= 650)
        return UIFontWeightSemibold;
    if (weight <= 750)
        return UIFontWeightBold;
    if (weight <= 850)
        return UIFontWeightHeavy;
    return UIFontWeightBlack;
}

std::string patternString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    // The string belongs to the pattern, so it is copied before the pattern can be released.
    return reinterpret_cast<const char*>(value);
}

// Per-face data that does not depend on the size, resolved once through fontconfig and Pango.
struct FaceInfo {
    std::string postScriptName;
    CGFloat ascentPerPoint { 0 };
    CGFloat descentPerPoint { 0 };
    CGFloat heightPerPoint { 0 };
};

// Measuring this large keeps rounding small: an error of one whole unit here is 0.001 per point,
// or 0.02 in a 20-point font.
constexpr double kMetricsSize = 1000;

FaceInfo resolveFace(const PangoFontDescription* description)
{
    FaceInfo info;
    // Work on a copy, since the size is about to change and the caller's description must keep its
    // own.
    PangoPtr<PangoFontDescription> large(pango_font_description_copy(description));
    pango_font_description_set_absolute_size(large.get(), kMetricsSize * PANGO_SCALE);
    PangoContext* context = TextEngine::context();
    // The face's own metrics, not those of the fallback set a language would bring in.
    if (GObjectPtr<PangoFont> font { pango_context_load_font(context, large.get()) }) {
        if (PangoPtr<PangoFontMetrics> metrics { pango_font_get_metrics(font.get(), TextEngine::language()) }) {
            // Pango reports metrics in units of 1/PANGO_SCALE. An ascent of 900 units at size 1000
            // becomes 0.9 per point, so a 20-point font gets 18.
            info.ascentPerPoint = pango_font_metrics_get_ascent(metrics.get()) / (kMetricsSize * PANGO_SCALE);
            info.descentPerPoint = pango_font_metrics_get_descent(metrics.get()) / (kMetricsSize * PANGO_SCALE);
            info.heightPerPoint = pango_font_metrics_get_height(metrics.get()) / (kMetricsSize * PANGO_SCALE);
        }
    }
    // Pango gives a height of 0 when the font's line height is unknown; ascent plus descent then
    // stands in, and also keeps lines from being shorter than their glyph extents. If no font
    // loads, all three values stay 0.
    info.heightPerPoint = std::max(info.heightPerPoint, info.ascentPerPoint + info.descentPerPoint);

    FontconfigPtr<FcPattern> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(pango_font_description_get_family(description)));
    // Fontconfig has its own weight scale, where regular is 80 and not 400, so Pango's number must
    // be converted.
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(pango_font_description_get_weight(description)));
    FcPatternAddInteger(pattern.get(), FC_SLANT, pango_font_description_get_style(description) == PANGO_STYLE_NORMAL ? FC_SLANT_ROMAN : FC_SLANT_ITALIC);
    // Both substitutions have to run before matching; FcFontMatch expects a pattern that has been
    // through them.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result;
    // This finds the closest font, not necessarily the requested family, so the name can be that
    // of a substitute.
    if (FontconfigPtr<FcPattern> match { FcFontMatch(nullptr, pattern.get(), &result) })
        info.postScriptName = patternString(match.get(), FC_POSTSCRIPT_NAME);
    return info;
}

const FaceInfo& faceInfo(const PangoFontDescription* description)
{
    // Never destroyed: text may still be measured off the main thread while the process exits.
    static auto* s_mutex = new std::mutex;
    // The size is not part of the key, so one entry serves every size of a face.
    static auto& s_faces = *new std::map<std::tuple<std::string, int, int>, FaceInfo>;
    std::tuple<std::string, int, int> key { pango_font_description_get_family(description),
        pango_font_description_get_weight(description), pango_font_description_get_style(description) };
    // Held while a face is being resolved too, so threads asking for the same new face do not
    // resolve it twice. The returned reference outlives the lock safely because map entries do not
    // move and none is erased.
    std::lock_guard lock(*s_mutex);
    auto it = s_faces.find(key);
    if (it == s_faces.end())
        it = s_faces.emplace(key, resolveFace(description)).first;
    return it->second;
}

struct InstalledFace {
    std::string family;
    UIFontWeight weight;
    bool italic;
};

// Lists only fonts that really carry the given name, unlike matching, which would always offer a
// substitute. If several do, the first one listed supplies the family, weight and slant.
std::optional<InstalledFace> findInstalledFace(const char* object, const std::string& name)
{
    FontconfigPtr<FcPattern> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), object, reinterpret_cast<const FcChar8*>(name.c_str()));
    FontconfigPtr<FcObjectSet> objects(FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr));
    FontconfigPtr<FcFontSet> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    std::optional<InstalledFace> face;
    if (fonts && fonts->nfont > 0) {
        FcPattern* font = fonts->fonts[0];
        // These defaults remain when the font does not state a weight or slant.
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        face = InstalledFace { patternString(font, FC_FAMILY),
            fontWeightFromOpenType(FcWeightToOpenType(weight)), slant != FC_SLANT_ROMAN };
    }
    return face;
}

std::optional<InstalledFace> installedFace(const std::string& name)
{
    static auto* s_mutex = new std::mutex;
    // Failed lookups are stored as well, so an unknown name costs only one search, but a font
    // installed later under that name is not noticed by this process.
    static auto& s_cache = *new std::map<std::string, std::optional<InstalledFace>>;
    std::lock_guard lock(*s_mutex);
    auto it = s_cache.find(name);
    if (it != s_cache.end())
        return it->second;
    // A PostScript name identifies a single face, so it is tried before the broader family name.
    auto face = findInstalledFace(FC_POSTSCRIPT_NAME, name);
    if (!face)
        face = findInstalledFace(FC_FAMILY, name);
    // A UIFont is built from the family, so a face without one counts as not found.
    if (face && face->family.empty())
        face.reset();
    s_cache.emplace(name, face);
    return face;
}

}

UIFont::UIFont(std::string familyName, CGFloat pointSize, UIFontWeight weight, bool italic)
    : m_familyName(std::move(familyName))
    , m_pointSize(std::isfinite(pointSize) && pointSize > 0 ? pointSize : 0)
    , m_weight(weight)
    , m_italic(italic)
{
    m_description.reset(pango_font_description_new());
    pango_font_description_set_family(m_description.get(), m_familyName.c_str());
    pango_font_description_set_weight(m_description.get(), pangoWeight(m_weight));
    pango_font_description_set_style(m_description.get(), m_italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Pango refuses a zero size; such a font measures as empty anyway.
    pango_font_description_set_absolute_size(m_description.get(), std::max(m_pointSize, 0.01) * PANGO_SCALE);

    // Must follow the family, weight and style calls above, since these form the cache key.
    const FaceInfo& face = faceInfo(m_description.get());
    m_fontName = face.postScriptName.empty() ? m_familyName : face.postScriptName;
    m_ascender = face.ascentPerPoint * m_pointSize;
    // Negative, as it lies below the baseline: a descent of 0.25 per point at size 16 gives -4.
    m_descender = -face.descentPerPoint * m_pointSize;
    m_lineHeight = face.heightPerPoint * m_pointSize;
}

std::shared_ptr<UIFont> UIFont::systemFontOfSize(CGFloat size)
{
    return std::make_shared<UIFont>(kSystemFamily, size, UIFontWeightRegular);
}

std::shared_ptr<UIFont> UIFont::systemFontOfSize(CGFloat size, UIFontWeight weight)
{
    return std::make_shared<UIFont>(kSystemFamily, size, weight);
}

std::shared_ptr<UIFont> UIFont::boldSystemFontOfSize(CGFloat size)
{
    return std::make_shared<UIFont>(kSystemFamily, size, UIFontWeightBold);
}

std::shared_ptr<UIFont> UIFont::fontWithName(const std::string& fontName, CGFloat size)
{
    if (auto face = installedFace(fontName))
        return std::make_shared<UIFont>(face->family, size, face->weight, face->italic);
    // An unknown name still yields a usable font, in the system family at regular weight.
    return systemFontOfSize(size);
}

std::shared_ptr<UIFont> UIFont::fontWithSize(CGFloat size) const
{
    // Starts from the family and not from m_fontName, which may hold the PostScript name of one
    // face.
    return std::make_shared<UIFont>(m_familyName, size, m_weight, m_italic);
}

bool UIFont::isEqual(const UIFont& other) const
{
    // Weights are compared after mapping to Pango, because those that select the same face draw
    // alike: 0.2 and 0.25 both become medium and count as equal.
    return m_familyName == other.m_familyName && m_pointSize == other.m_pointSize
        && pangoWeight(m_weight) == pangoWeight(other.m_weight) && m_italic == other.m_italic;
}

std::string UIFont::description() const
{
    char size[32];
    std::snprintf(size, sizeof size, "%gpt", m_pointSize);
    return "<UIFont: " + m_fontName + " " + size + ">";
}

bool UIFontIsEqual(const std::shared_ptr<UIFont>& a, const std::shared_ptr<UIFont>& b)
{
    // Two missing fonts are equal; a missing one and a real one are not.
    if (!a || !b)
        return a == b;
    return a->isEqual(*b);
}
