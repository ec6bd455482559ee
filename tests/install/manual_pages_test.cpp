// The manual pages and --help agree: every option --help lists is described in the page, and
// the page describes no option the program does not take.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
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

// The text a roff line shows: the font macros' arguments (run together where the macro
// alternates fonts), the escapes for a minus, a backslash and the font changes resolved.
std::string shown(const std::string& line) {
    std::string text = line;
    static const std::regex macro(R"(^\.(B|I|BR|RB|BI|IB|IR|RI|TP|IP|SH|SS)\b ?(.*)$)");
    std::smatch m;
    if (std::regex_match(line, m, macro)) {
        auto words = arguments(m[2]);
        const bool alternating =
            m[1].length() == 2 && m[1] != "TP" && m[1] != "IP" && m[1] != "SH" && m[1] != "SS";
        text.clear();
        for (const auto& w : words) text += (alternating || text.empty() ? "" : " ") + w;
    } else if (!line.empty() && line[0] == '.') {
        return "";
    }
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    text = std::regex_replace(text, std::regex(R"(\\e|\\\(rs)"), "\\");
    text = std::regex_replace(text, std::regex(R"(\\&)"), "");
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

// The options a text names: --name, --name=VALUE or --name=a|b|c, and -x.
std::set<std::string> options_in(const std::string& text) {
    std::set<std::string> found;
    static const std::regex option(R"((^|[\s\[(,])(--[a-z][a-z-]*(=[A-Za-z|]+)?|-[a-z])\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it) {
        found.insert((*it)[2]);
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
                                           Program{"flicdump", "tools/flicdump/flicdump.1"}),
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
