/*
 * Words the request to fit the terminal: the forms are tried from longest to shortest, each
 * wrapped greedily to the width, and the first that fits the rows is returned. When none fits, the
 * needed size alone is cut to the width.
 */
#include "platform/terminal/enlarge_request.h"

#include <sstream>

namespace platform {

namespace {

// The words over rows of at most `width` characters; empty when a word is wider.
std::vector<std::string> wrap(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (static_cast<int>(word.size()) > width) return {};
        // The 1 is the joining space: "80x25" and "(40x10)" share a row from width 13 on.
        if (!lines.empty() && static_cast<int>(lines.back().size() + 1 + word.size()) <= width) {
            lines.back() += ' ' + word;
        } else {
            lines.push_back(word);
        }
    }
    return lines;
}

}  // namespace

std::vector<std::string> enlarge_request(int cols, int rows, int need_cols, int need_rows) {
    const std::string needed = std::to_string(need_cols) + "x" + std::to_string(need_rows);
    const std::string size = std::to_string(cols) + "x" + std::to_string(rows);
    const std::string forms[] = {
        "Please enlarge this terminal to at least " + needed + " (it is " + size + ").",
        "Enlarge to at least " + needed + " (it is " + size + ").",
        needed + " (" + size + ")",
        needed,
    };
    for (const std::string& form : forms) {
        std::vector<std::string> lines = wrap(form, cols);
        if (!lines.empty() && static_cast<int>(lines.size()) <= rows) return lines;
    }
    // Three columns show "80x" of "80x25". A negative cols, cast unclamped, would become a huge
    // count and keep the whole text.
    return {needed.substr(0, static_cast<std::size_t>(cols > 0 ? cols : 0))};
}

}  // namespace platform
