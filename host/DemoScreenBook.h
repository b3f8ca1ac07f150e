#pragma once

#include "foundation/Data.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIWindow;

// The pictures of the demo's tour: what the user sees after each step, as
// screens/NN-name.png in the output folder (every visible window composited in level order,
// with the status bar), and screens/index.html listing them by road, in order, with the step
// that led to each, for a person to look through in a browser. A picture the same as the one
// before it is not taken again: the step that led to it changed nothing the user could see,
// and the earlier picture's caption tells that step too. Main thread only.
class DemoScreenBook {
public:
    // Pixels per point of every picture; the screen is set to it, so text is drawn at that size.
    static constexpr double kPictureScale = 2;

    // Which road of the tour a picture belongs to; the index groups them so.
    enum class Road {
        Main,
        Failures,
        Kit,
    };
    struct Page {
        std::string file;
        std::string name;
        std::string step;
        Road road { Road::Main };
        // The number the file carries; 0 for a picture made elsewhere.
        std::size_t number { 0 };
        // The demo's step that was running when the picture was taken.
        std::string demoStep;
    };

    // Called with the page a picture is about to become and the shown windows it composites,
    // before the file is written; for a look over the screen as the picture will show it.
    using Witness = std::function<void(const Page& page, const std::vector<std::shared_ptr<UIWindow>>& windows)>;
    // The book of a tour is its own; the witness watches every book's pictures. Empty for none.
    static void setWitness(Witness witness);

    // `note` heads the index (what the run was asked to show differently), when not empty.
    explicit DemoScreenBook(std::string outDirectory, std::string note = {});

    // The demo's step now running, named in the caption of every picture it leads to.
    void setDemoStep(std::string name) { m_demoStep = std::move(name); }

    // Pictures the application's windows now; false when the file could not be written.
    bool add(const std::string& name, const std::string& step, Road road = Road::Main);
    // A picture made elsewhere, already in the output folder (relative to screens/).
    bool addFile(const std::string& file, const std::string& name, const std::string& step, Road road);
    // Rewritten after every picture, so an interrupted tour still has its index.
    bool writeIndex() const;

    const std::vector<Page>& pages() const { return m_pages; }
    std::string folder() const;

private:
    std::string m_outDirectory;
    std::string m_note;
    std::string m_demoStep;
    std::vector<Page> m_pages;
    std::size_t m_numbered { 0 };
    std::optional<Data> m_lastPicture;
};
