#include "uninstaller/install_log.hpp"

#include "testkit/log_encoding.hpp"
#include "testkit/second_process.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/uninstaller/log_items.hpp"
#include "uninstaller/product_conventions.hpp"
#include "uninstaller/uninstall_key.hpp"
#include "wk/l10n/language.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

using install_log_test::crlf_lines;
using install_log_test::read_items;

using wk::english;

// Logs are read after the language choice, in the locale it set.
class InstallLogRead : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wk::set_language(english); }

    void SetUp() override { ASSERT_TRUE(folder_.created()); }

    std::filesystem::path write_log(const std::wstring& name, std::string_view bytes) const {
        EXPECT_TRUE(folder_.write_file(name, bytes));
        return folder_.path() / name;
    }

    const wk_test::scratch_folder folder_{L"install_log_read"};
};

// The header as the installer writes it, then the given lines.
std::wstring with_header(std::initializer_list<std::wstring_view> lines) {
    return crlf_lines({L"// Uninstall Log File v1", L"// Planora 6.08a", L"// Install Planora 6.08a -- 2024-05-14",
                       L"// Install Path : C:\\Program Files\\Planora 6",
                       L"// Shortcut Path : C:\\Users\\Zo\u00E9\\Start Menu\\Planora 6"}) +
           crlf_lines(lines);
}

struct log_case {
    const char* name;
    std::wstring text;
    std::vector<std::wstring> items;  // "kind category path"
};

const std::vector<log_case>& log_cases() {
    static const std::vector<log_case> cases = {
        {"every kind of a complete log",
         with_header({L"1:0000:0 -- C:\\Program Files\\Planora 6",
                      L"2:0100:0 -- C:\\Program Files\\Planora 6\\Planora.exe",
                      L"3:0203:1 -- C:\\Program Files\\Planora 6\\R\u00E9glages.ini",
                      L"4:0302:0 -- C:\\Program Files\\Planora 6\\help.chm",
                      L"5:04ff:0 -- C:\\Users\\Zo\u00E9\\Start Menu\\Planora 6\\Planora.lnk",
                      L"6:0500:0 -- HKLM\\" + product_uninstall_key(planora_6), L"7:0600:0 -- nothing to remove"}),
         {L"0 0 C:\\Program Files\\Planora 6", L"1 0 C:\\Program Files\\Planora 6\\Planora.exe",
          L"2 3 C:\\Program Files\\Planora 6\\R\u00E9glages.ini", L"3 2 C:\\Program Files\\Planora 6\\help.chm",
          L"4 -1 C:\\Users\\Zo\u00E9\\Start Menu\\Planora 6\\Planora.lnk", L"5 0 ", L"6 0 "}},
        {"empty file", L"", {}},
        {"blank lines only", L"\r\n\n\r\r\n", {}},
        {"item line first", crlf_lines({L"1:0100:0 -- C:\\a", L"// Uninstall Log File v1", L"2:0100:0 -- C:\\b"}), {}},
        {"version 2", crlf_lines({L"// Uninstall Log File v2", L"1:0100:0 -- C:\\a"}), {}},
        {"version 1.0", crlf_lines({L"// Uninstall Log File v1.0", L"1:0100:0 -- C:\\a"}), {L"1 0 C:\\a"}},
        {"version 01", crlf_lines({L"// Uninstall Log File v01", L"1:0100:0 -- C:\\a"}), {L"1 0 C:\\a"}},
        {"blank before the version",
         crlf_lines({L"// Uninstall Log File v \t1", L"1:0100:0 -- C:\\a"}),
         {L"1 0 C:\\a"}},
        {"three slashes, no blank", crlf_lines({L"///Uninstall Log File v1", L"1:0100:0 -- C:\\a"}), {L"1 0 C:\\a"}},
        {"marker inside other text",
         crlf_lines({L"// Planora Uninstall Log File v1 (Unicode)", L"1:0100:0 -- C:\\a"}),
         {L"1 0 C:\\a"}},
        {"marker in other case", crlf_lines({L"// uninstall log file v1", L"1:0100:0 -- C:\\a"}), {}},
        {"marker without version", crlf_lines({L"// Uninstall Log File v", L"1:0100:0 -- C:\\a"}), {}},
        {"version not a number", crlf_lines({L"// Uninstall Log File vX1", L"1:0100:0 -- C:\\a"}), {}},
        {"one slash", crlf_lines({L"/ Uninstall Log File v1", L"1:0100:0 -- C:\\a"}), {}},
        {"white space before the slashes", crlf_lines({L" // Uninstall Log File v1", L"1:0100:0 -- C:\\a"}), {}},
        {"only the version comment",
         crlf_lines({L"// Uninstall Log File v1", L"1:0100:0 -- C:\\a", L"2:0100:0 -- C:\\b", L"3:0100:0 -- C:\\c",
                     L"4:0100:0 -- C:\\d", L"5:0100:0 -- C:\\e", L"// Install"}),
         {L"1 0 C:\\a", L"1 0 C:\\b", L"1 0 C:\\c", L"1 0 C:\\d", L"1 0 C:\\e"}},
        {"index 2 without its marker",
         crlf_lines({L"// Uninstall Log File v1", L"1:0100:0 -- C:\\a", L"// Planora", L"2:0100:0 -- C:\\b"}),
         {L"1 0 C:\\a"}},
        {"index 3 without its marker",
         crlf_lines({L"// Uninstall Log File v1", L"1:0100:0 -- C:\\a", L"2:0100:0 -- C:\\b", L"// Install Path: C:\\x",
                     L"3:0100:0 -- C:\\c"}),
         {L"1 0 C:\\a", L"1 0 C:\\b"}},
        {"index 4 without its marker",
         crlf_lines({L"// Uninstall Log File v1", L"1:0100:0 -- C:\\a", L"// Installation", L"// Install Path : C:\\x",
                     L"// Shortcut: C:\\y", L"2:0100:0 -- C:\\b"}),
         {L"1 0 C:\\a"}},
        {"blank lines do not count",
         L"\r\n// Uninstall Log File v1\r\n\r\n\r\n// Planora\r\n\r\n// Install\r\n// Install Path : C:\\x\r\n"
         L"\r\n// Shortcut Path : C:\\y\r\n\r\n1:0100:0 -- C:\\a\r\n",
         {L"1 0 C:\\a"}},
        {"CR, LF and CR LF mixed",
         L"// Uninstall Log File v1\r// Planora\n\n// Install\r\n\r// Install Path : C:\\x\n"
         L"// Shortcut Path : C:\\y\r\r\n1:0100:0 -- C:\\a\n2:0100:0 -- C:\\b\r3:0100:0 -- C:\\c\r\n",
         {L"1 0 C:\\a", L"1 0 C:\\b", L"1 0 C:\\c"}},
        {"last line without line end",
         with_header({L"1:0100:0 -- C:\\a"}) + L"2:0100:0 -- C:\\Zo\u00E9",
         {L"1 0 C:\\a", L"1 0 C:\\Zo\u00E9"}},
        {"line of blanks", with_header({L"1:0100:0 -- C:\\a", L" \t ", L"2:0100:0 -- C:\\b"}), {L"1 0 C:\\a"}},
        {"comment after white space",
         with_header({L"1:0100:0 -- C:\\a", L"\t// note", L"2:0100:0 -- C:\\b"}),
         {L"1 0 C:\\a"}},
        {"comments after the header",
         with_header({L"// files", L"1:0100:0 -- C:\\a", L"//", L"// Uninstall Log File v2", L"2:0100:0 -- C:\\b"}),
         {L"1 0 C:\\a", L"1 0 C:\\b"}},
        {"kinds 5 and 6 keep no text, kind 7 ends",
         with_header({L"1:500:0 -- HKLM\\x", L"2:600:1 -- y", L"3:700:0 -- C:\\z", L"4:100:0 -- C:\\w"}),
         {L"5 0 ", L"6 0 "}},
        {"negative code", with_header({L"1:-1:0 -- C:\\a"}), {}},
        {"category 255 in either case",
         with_header({L"1:1ff:0 -- C:\\a", L"2:1FF:0 -- C:\\b", L"3:0fe:0 -- C:\\c"}),
         {L"1 -1 C:\\a", L"1 -1 C:\\b", L"0 254 C:\\c"}},
        {"hexadecimal prefix and sign",
         with_header({L"1:0x100:0 -- C:\\a", L"2:0X2a0:0 -- C:\\b", L"3:+101:0 -- C:\\c"}),
         {L"1 0 C:\\a", L"2 160 C:\\b", L"1 1 C:\\c"}},
        {"code beyond 32 bits", with_header({L"1:100:0 -- C:\\a", L"2:100000100:0 -- C:\\b"}), {L"1 0 C:\\a"}},
        {"code beyond the signed range", with_header({L"1:80000100:0 -- C:\\b"}), {}},
        {"code not hexadecimal", with_header({L"1:10g:0 -- C:\\a"}), {}},
        {"flags 0 and 1 only", with_header({L"1:100:1 -- C:\\a", L"2:100:2 -- C:\\b"}), {L"1 0 C:\\a"}},
        {"flag of two characters", with_header({L"1:100:01 -- C:\\a"}), {}},
        {"flag followed directly by the dashes", with_header({L"1:100:0-- C:\\a"}), {L"1 0 C:\\a"}},
        {"dashes followed directly by the text", with_header({L"1:100:0 --C:\\a"}), {}},
        {"dashes at the end of the line", with_header({L"1:100:0 -- C:\\a", L"2:100:0 --  \t"}), {L"1 0 C:\\a"}},
        {"no dashes", with_header({L"1:100:0 - C:\\a"}), {}},
        {"negative item number", with_header({L"-1:100:0 -- C:\\a"}), {}},
        {"item number beyond the signed range",
         with_header({L"2147483647:100:0 -- C:\\a", L"2147483648:100:0 -- C:\\b"}),
         {L"1 0 C:\\a"}},
        {"numbers neither consecutive nor unique",
         with_header({L"5:100:0 -- C:\\a", L"5:100:0 -- C:\\b", L"0:100:0 -- C:\\c"}),
         {L"1 0 C:\\a", L"1 0 C:\\b", L"1 0 C:\\c"}},
        {"missing colon", with_header({L"1:100:0 -- C:\\a", L"2 100:0 -- C:\\b"}), {L"1 0 C:\\a"}},
        {"white space between and around the fields",
         with_header({L"\t1 :\t100 : 0\t--  \t C:\\Program Files\\a b.txt \t "}),
         {L"1 0 C:\\Program Files\\a b.txt"}},
        // A path loses only ASCII white space at its end: Windows keeps the
        // other spaces in a name, so trimming them would name another file.
        // The grammar still sees the line without them: "--" followed by
        // nothing else ends the reading.
        {"path ending in blanks and a tab",
         with_header({L"1:100:0 -- C:\\a.txt  \t", L"2:100:0 -- C:\\b.txt\v\f"}),
         {L"1 0 C:\\a.txt", L"1 0 C:\\b.txt"}},
        {"path ending in an ideographic space",
         with_header({L"1:100:0 -- C:\\victim.txt\u3000", L"2:100:0 -- C:\\c.txt\u3000 \t", L"3:100:0 -- \u3000",
                      L"4:100:0 -- C:\\d"}),
         {L"1 0 C:\\victim.txt\u3000", L"1 0 C:\\c.txt\u3000"}},
        {"path ending in a no-break space",
         with_header({L"1:000:0 -- C:\\empty\u00A0", L"2:100:0 -- C:\\victim.txt\u00A0 ", L"3:100:0 -- \u00A0",
                      L"4:100:0 -- C:\\d"}),
         {L"0 0 C:\\empty\u00A0", L"1 0 C:\\victim.txt\u00A0"}},
        {"characters beyond the basic plane",
         with_header({L"1:100:0 -- C:\\\U0001F600.txt"}),
         {L"1 0 C:\\\U0001F600.txt"}},
    };
    return cases;
}

TEST_F(InstallLogRead, ReadsEveryCaseAlikeInEveryEncoding) {
    for (const log_case& c : log_cases()) {
        for (const auto& [encoding, encoding_name] : install_log_test::every_encoding()) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << encoding_name);
            std::string bytes;
            if (!install_log_test::encode(c.text, encoding, bytes)) {
                continue;  // a character that the ANSI code page lacks
            }
            EXPECT_EQ(c.items, read_items(write_log(install_log_name, bytes)));
        }
    }
}

// A file that ends inside a character: the stream fails on that last line,
// which is then no item; a complete last line without a line end is read.
TEST_F(InstallLogRead, LastLineCutInsideACharacterIsNoItem) {
    const std::string header = "// Uninstall Log File v1\r\n1:100:0 -- C:\\a\r\n";
    std::string utf16;
    ASSERT_TRUE(install_log_test::encode(L"// Uninstall Log File v1\r\n1:100:0 -- C:\\a\r\n2:100:0 -- C:\\b",
                                         install_log_test::log_encoding::utf16le_mark, utf16));
    utf16.pop_back();
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::wstring> items;
    } cases[] = {
        // Nothing has decided the encoding yet, so the E9 may still start a
        // UTF-8 sequence.
        {"ANSI, first accent last", header + "2:100:0 -- C:\\caf\xE9", {L"1 0 C:\\a"}},
        {"ANSI decided before",
         header + "2:100:0 -- C:\\caf\xE9\r\n3:100:0 -- C:\\caf\xE9",
         {L"1 0 C:\\a", L"1 0 C:\\caf\u00E9", L"1 0 C:\\caf\u00E9"}},
        {"UTF-8, first lead byte last", header + "2:100:0 -- C:\\caf\xC3", {L"1 0 C:\\a"}},
        {"UTF-8 decided before, three-byte character cut",
         header + "2:100:0 -- C:\\caf\xC3\xA9\r\n3:100:0 -- C:\\\xE2\x82",
         {L"1 0 C:\\a", L"1 0 C:\\caf\u00E9"}},
        // Not at the end of the file, a lone lead byte is just undecodable.
        {"UTF-8 decided before, lead byte before the line end",
         header + "2:100:0 -- C:\\caf\xC3\xA9\r\n3:100:0 -- C:\\caf\xC3\r\n",
         {L"1 0 C:\\a", L"1 0 C:\\caf\u00E9", L"1 0 C:\\caf\uFFFD"}},
        {"UTF-16, half a unit", utf16, {L"1 0 C:\\a"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.items, read_items(write_log(L"cut.ulog", c.bytes))) << c.name;
    }
}

TEST_F(InstallLogRead, LogHeldOpenForWritingGivesNoItems) {
    const auto path = write_log(install_log_name, "// Uninstall Log File v1\r\n1:100:0 -- C:\\a\r\n");
    {
        wk_test::waiting_process installer(L"install_log_read_holder.exe", L"\"" + path.wstring() + L"\"");
        ASSERT_TRUE(installer.ready());
        EXPECT_TRUE(read_items(path).empty());
        EXPECT_EQ(DWORD{0}, installer.quit());
    }
    EXPECT_EQ(std::vector<std::wstring>{L"1 0 C:\\a"}, read_items(path));
}

TEST_F(InstallLogRead, AppendsToTheItemsAndReadsNothingWithoutAFile) {
    const auto path = write_log(install_log_name, "// Uninstall Log File v1\r\n1:100:0 -- C:\\a\r\n");
    install_log log;
    log.read(path);
    log.read({});
    log.read(folder_.path() / L"missing.ulog");
    log.read(path);
    EXPECT_EQ((std::vector<std::wstring>{L"1 0 C:\\a", L"1 0 C:\\a"}), install_log_test::described(log.items));
}

}  // namespace
