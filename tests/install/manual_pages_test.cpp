// The manual pages and --help agree: every option --help lists is described in the page, and
// the page describes no option the program does not take.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zoetix::testing {
namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// The words of a macro line's arguments, quotes taken off.
std::vector<std::string> arguments(const std::string& rest) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : rest) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

// Each `from` in text replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The text a roff line shows: the font macros' arguments (run together where the macro
// alternates fonts), the escapes for a minus, a backslash and the font changes resolved.
std::string shown(const std::string& line) {
    static const std::set<std::string> kMacros = {"B",  "I",  "BR", "RB", "BI", "IB",
                                                  "IR", "RI", "TP", "IP", "SH", "SS"};
    std::string text = line;
    if (!line.empty() && line[0] == '.') {
        const std::size_t name_end = std::min(line.find(' '), line.size());
        const std::string name = line.substr(1, name_end - 1);
        if (kMacros.count(name) == 0) return "";
        auto words = arguments(name_end < line.size() ? line.substr(name_end + 1) : "");
        const bool alternating =
            name.size() == 2 && name != "TP" && name != "IP" && name != "SH" && name != "SS";
        text.clear();
        for (const auto& w : words) text += (alternating || text.empty() ? "" : " ") + w;
    }
    for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP"}) text = replaced(text, font, "");
    text = replaced(text, "\\-", "-");
    text = replaced(text, "\\e", "\\");
    text = replaced(text, "\\(rs", "\\");
    text = replaced(text, "\\&", "");
    return text;
}

struct Page {
    std::string text;     // the whole page as shown
    std::string options;  // the OPTIONS section as shown
};

Page read_page(const std::string& path) {
    Page page;
    std::istringstream in(read_text(path));
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH ", 0) == 0) section = shown(line);
        std::string text = shown(line) + "\n";
        page.text += text;
        if (section == "OPTIONS") page.options += text;
    }
    return page;
}

// The options a text names: --name, --name=VALUE or --name=a|b|c, and -x, each at the start
// or after a space, [, ( or a comma, and ending where no letter, digit or _ follows.
std::set<std::string> options_in(const std::string& text) {
    auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::set<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '-') continue;
        if (i > 0 && !std::isspace(static_cast<unsigned char>(text[i - 1])) &&
            std::string("[(,").find(text[i - 1]) == std::string::npos) {
            continue;
        }
        std::size_t end = i + 1;
        if (end < text.size() && text[end] == '-') {
            ++end;
            if (end >= text.size() || !lower(text[end])) continue;
            while (end < text.size() && (lower(text[end]) || text[end] == '-')) ++end;
            // A value: letters and bars after '='.
            std::size_t value = end;
            if (value < text.size() && text[value] == '=') {
                ++value;
                while (
                    value < text.size() &&
                    (std::isalpha(static_cast<unsigned char>(text[value])) || text[value] == '|')) {
                    ++value;
                }
                if (value > end + 1) end = value;
            }
            // Where the name ends in '-' or a word goes on, take the longest part that ends a
            // word, as a search that backs off would.
            while (end > i + 2 && end < text.size() && word(text[end])) --end;
            while (end > i + 2 && text[end - 1] == '-') --end;
            if (end <= i + 2) continue;
        } else {
            if (end >= text.size() || !lower(text[end])) continue;
            ++end;
            if (end < text.size() && word(text[end])) continue;
        }
        found.insert(text.substr(i, end - i));
    }
    return found;
}

std::string name_of(const std::string& option) {
    return option.substr(0, option.find('='));
}

struct Program {
    const char* binary;
    const char* page;
};

class ManualPage : public ::testing::TestWithParam<Program> {};

TEST_P(ManualPage, EveryOptionOfHelpIsInThePageAndNoOther) {
    const std::string binary = std::string(ZOETIX_BINARY_DIR) + "/" + GetParam().binary;
    if (!std::filesystem::exists(binary)) GTEST_SKIP() << binary << " is not built";
    const std::string help = output_of("'" + binary + "' --help");
    const Page page = read_page(std::string(ZOETIX_SOURCE_DIR) + "/" + GetParam().page);
    auto listed = options_in(help);
    ASSERT_GE(listed.size(), 3u) << help;
    std::set<std::string> help_names;
    for (const auto& option : listed) {
        help_names.insert(name_of(option));
        // Each value a --name=a|b|c offers is described with its option.
        auto eq = option.find('=');
        if (eq == std::string::npos) {
            EXPECT_NE(page.options.find(option), std::string::npos)
                << GetParam().page << " does not describe " << option;
            continue;
        }
        std::string values = option.substr(eq + 1);
        for (std::size_t start = 0; start <= values.size();) {
            std::size_t bar = values.find('|', start);
            std::string value = values.substr(start, bar - start);
            bool described =
                page.options.find(name_of(option) + "=" + value) != std::string::npos ||
                page.options.find(option) != std::string::npos;
            EXPECT_TRUE(described)
                << GetParam().page << " does not describe " << name_of(option) << "=" << value;
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
    }
    // An option the page describes and --help leaves out must still be one the program takes
    // (as --help itself may be).
    for (const auto& option : options_in(page.options)) {
        if (help_names.count(name_of(option))) continue;
        const int raw = std::system(("'" + binary + "' " + option + " >/dev/null 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) != 2)
            << GetParam().page << " describes " << option << ", which the program refuses";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ManualPage,
                         ::testing::Values(Program{"zoetix", "src/app/zoetix.1"},
                                           Program{"flicdump", "tools/flicdump/flicdump.1"},
                                           Program{"flicmake", "tools/flicmake/flicmake.1"}),
                         [](const auto& info) { return std::string(info.param.binary); });

// The page of zoetix says what its users need to know: one section for each of these.
TEST(ZoetixManualPage, HasASectionForEachScreenAndForItsSurroundings) {
    const Page page = read_page(std::string(ZOETIX_SOURCE_DIR) + "/src/app/zoetix.1");
    for (const char* section : {"SYNOPSIS", "OPTIONS", "THE MAIN SCREEN", "THE DIRECTORY CHOOSER",
                                "THE HELP SCREEN", "PLAYING", "THE WINDOW", "GRAPHICS METHODS",
                                "THE HOST FILE SYSTEM", "ENVIRONMENT", "EXIT STATUS"}) {
        EXPECT_NE(page.text.find(std::string("\n") + section + "\n"), std::string::npos) << section;
    }
    for (const char* word : {"TERM", "COLORTERM", "LC_ALL", "DISPLAY", "128+n", "Ctrl-Q"}) {
        EXPECT_NE(page.text.find(word), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace zoetix::testing
