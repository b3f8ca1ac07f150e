#pragma once

#include <string>
#include <vector>

// The pictures of the demo's tour: what the user sees after each step, as
// screens/NN-name.png in the output folder (every visible window composited in level order,
// with the status bar), and screens/index.html listing them in order with the step that led
// to each, for a person to look through in a browser. Main thread only.
class DemoScreenBook {
public:
    struct Page {
        std::string file;
        std::string name;
        std::string step;
    };

    explicit DemoScreenBook(std::string outDirectory);

    // Pictures the application's windows now; false when the file could not be written.
    bool add(const std::string& name, const std::string& step);
    // Rewritten after every picture, so an interrupted tour still has its index.
    bool writeIndex() const;

    const std::vector<Page>& pages() const { return m_pages; }
    std::string folder() const;

private:
    std::string m_outDirectory;
    std::vector<Page> m_pages;
};
