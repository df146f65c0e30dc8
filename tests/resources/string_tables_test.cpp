// The uninstaller's string tables read back from the program with the
// system's resource functions: every id in each of the 22 languages, unit
// for unit, against the one table below.

#include "resources/resource_ids.h"
#include "tests/resources/resource_read.hpp"
#include "wk/l10n/language.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iomanip>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using resources_test::byte_reader;

// The ids of the uninstaller's texts, in the order of each language's texts below.
constexpr std::array<unsigned, 12> string_ids = {
    IDS_UNINSTALLER,   IDS_OK,     IDS_CANCEL,       IDS_ABOUT, IDS_UNINSTALL, IDS_NOT_ADMIN,
    IDS_CLOSE_PRODUCT, IDS_STATUS, IDS_KEEP_PRIVATE, IDS_WAIT,  IDS_CONFIRM,   IDS_UNKNOWN_ERROR,
};

using language_row = std::array<std::wstring_view, string_ids.size()>;

// One row per language: its position in wk's language table, its Windows LANGID, and its twelve
// texts in string_ids order.
struct language_texts {
    // Must equal the row's position in expected_texts; TableCoversTheLanguagesOfTheLanguageTable
    // checks this.
    wk::language_index index;
    // The exact language in which the string blocks are looked up, with no fallback to other
    // languages.
    LANGID langid;
    // Compared unit for unit with what the program carries; "#" is checked literally like any
    // other text.
    language_row texts;
};

// "#": the language does not translate the text.
constexpr language_row untranslated = {L"#", L"#", L"#", L"#", L"#", L"#", L"#", L"#", L"#", L"#", L"#", L"#"};

// The published texts, oddities included (misspellings, a blank before "?",
// missing final periods, typographic quotes).
const language_texts expected_texts[] = {
    // French (France)
    {0,
     0x040C,
     {
         L"Désinstalleur",
         L"OK",
         L"Annuler",
         L"À propos de '{0}'",
         L"Désinstaller",
         L"Vous devez disposer de privilèges d'administrateur sur cet ordinateur "
         L"pour pouvoir effectuer la désinstallation.",
         L"Vous devez fermer '{0}' avant de poursuivre la désinstallation.",
         L"Désinstallation de '{0}'.",
         L"Conserver les paramètres personnels",
         L"Désinstallation en cours. Veuillez patienter...",
         L"Êtes-vous sûr de vouloir supprimer {0} de votre ordinateur ?",
         L"Une erreur inconnue s'est produite.",
     }},
    // English (United States)
    {1,
     0x0409,
     {
         L"Uninstaller",
         L"OK",
         L"Cancel",
         L"About '{0}'",
         L"Uninstall",
         L"You should have Administrator Rights in order to proceed to Uninstallation.",
         L"You should close '{0}' before continuing Uninstallation.",
         L"'{0}' Uninstallation.",
         L"Keep private Parameters.",
         L"Uninstalling. Please wait...",
         L"Do you confirm {0} Uninstallation?",
         L"An unknown error has occurred.",
     }},
    // German (Germany)
    {2,
     0x0407,
     {
         L"Deinstallierer",
         L"OK",
         L"Abbrechen",
         L"Info über '{0}'",
         L"Deinstallieren",
         L"Sie benötigen Administratoren Rechte, um fortzufahren.",
         L"Sie müssen '{0}' schliessen, um fortfahren zu können.",
         L"'{0}' Deinstallation.",
         L"Behalte persönliche Einstellungen.",
         L"Deinstallation läuft. Bitte etwas Geduld...",
         L"Wollen Sie {0} wirklich von Ihrem PC entfernen ?",
         L"Ein unerwarteter Fehler ist aufgetreten.",
     }},
    // Spanish (Spain, modern sort)
    {3,
     0x0C0A,
     {
         L"Desinstalar",
         L"Aceptar",
         L"Cancelar",
         L"Acerca de '{0}'",
         L"Desinstalar",
         L"Para poder desinstalar, debe tener privilegios de Administrador.",
         L"Debe cerrar '{0}' Antes de proseguir la desinstalación.",
         L"Desinstalación de '{0}'.",
         L"Mantener los parámetros personales.",
         L"Desinstalación en curso. Por favor, espere...",
         L"Confirma la desinstalación de '{0}' en su PC ?",
         L"Se encontró un error desconocido.",
     }},
    // Portuguese (Portugal)
    {4,
     0x0816,
     {
         L"Desinstalar",
         L"OK",
         L"Cancelar",
         L"Acerca de '{0}'",
         L"Desinstalar",
         L"Para desinstalar o Software deve ter Direitos de Administrador sobre o PC.",
         L"Deve fechar '{0}' antes de continuar coma desisntalação.",
         L"Desinstalação de '{0}'.",
         L"Não suprimir os parâmetros pessoais.",
         L"Desisntalação em curso. Queira aguardar...",
         L"Tem a certeza de querer suprimir {0} do seu PC ?",
         L"Ocorreu um erro desconhecido.",
     }},
    // Dutch (Netherlands)
    {5,
     0x0413,
     {
         L"Uninstaller",
         L"OK",
         L"Annuleren",
         L"Info over '{0}'",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
     }},
    // Danish (Denmark)
    {6,
     0x0406,
     {
         L"Uninstaller",
         L"OK",
         L"Annuller",
         L"Om '{0}'",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
     }},
    // Turkish (Turkey)
    {7,
     0x041F,
     {
         L"Kaldır",
         L"Tamam",
         L"İptal",
         L"'{0}' Hakkında",
         L"Kaldır",
         L"Kaldırma işlemine devam edebilmek için Admin Yetkilerine sahip olmanız gerekir.",
         L"Kaldırma işlemine devam edebilmek için ‘{0}’ kapatmalısınız.",
         L"Kaldırılıyor ‘{0}’.",
         L"Kişisel Parametreleri sakla.",
         L"Kadırılıyor. Lütfen bekleyin.",
         L"‘{0}’ kaldırma işlemini onaylıyor musunuz ?",
         L"Bilinmeyen bir hata oluştu.",
     }},
    // Bulgarian (Bulgaria)
    {8, 0x0402, untranslated},
    // Romanian (Romania)
    {9,
     0x0418,
     {
         L"Dezinstalează",
         L"OK",
         L"Anulează",
         L"Despre '{0}'",
         L"Dezinstalează",
         L"Trebuie să aveți drepturi de Administrator pentru a efectua dezinstalarea.",
         L"Trebuie să închideți '{0}' pentru a continua dezinstalarea.",
         L"Dezinstalare '{0}'.",
         L"Păstrează datele private",
         L"Dezinstalare în derulare. Așteptați...",
         L"Confirmați dezinstalarea {0} ?",
         L"O eroare necunoscută s-a produs.",
     }},
    // Chinese (Simplified, PRC)
    {10, 0x0804, untranslated},
    // Italian (Italy)
    {11,
     0x0410,
     {
         L"Disinstallazione",
         L"OK",
         L"Annulla",
         L"Informazioni su '{0}'",
         L"Disinstalla",
         L"Devi avere i diritti di Amministratore per poter disinstallare il Software.",
         L"Devi chiudere '{0}' per continuare la disinstallazione.",
         L"Disinstallazione di '{0}'.",
         L"Mantieni i parametri personalizzati",
         L"Stò disinstallando. Attendere prego...",
         L"Confermi la disinstallazione di '{0}' ?",
         L"Errore sconosciuto.",
     }},
    // Czech (Czech Republic)
    {12,
     0x0405,
     {
         L"Odinstalace",
         L"OK",
         L"Zrušit",
         L"O programu '{0}'",
         L"Odinstalovat",
         L"K odinstalování programu je zapotřebí Správce zařízení",
         L"Před pokračováním odinstalování je potřeba zavřít ‘{0}’.",
         L"Odinstalování ‘{0}’",
         L"Zachovat soukromé parametry",
         L"Probíhí odinstalace. Čekejte prosím...",
         L"Opravdu chcete odinstalovat ‘{0}’?",
         L"Objevila se neočekávaná chyba.",
     }},
    // Norwegian Bokmal (Norway)
    {13,
     0x0414,
     {
         L"#",
         L"OK",
         L"Avbryt",
         L"Om '{0}'",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
     }},
    // Greek (Greece)
    {14, 0x0408, untranslated},
    // Polish (Poland)
    {15, 0x0415, untranslated},
    // Hebrew (Israel)
    {16,
     0x040D,
     {
         L"#",
         L"OK",
         L"בטל",
         L"אודות '{0}'",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
         L"#",
     }},
    // Vietnamese (Vietnam)
    {17, 0x042A, untranslated},
    // Japanese (Japan)
    {18, 0x0411, untranslated},
    // Hungarian (Hungary)
    {19,
     0x040E,
     {
         L"Programeltávolító",
         L"OK",
         L"Mégsem",
         L"'{0}' szoftverről",
         L"Eltávolítás",
         L"Rendszergazdai jogosultságokkal kell rendelkeznie az eltávolítás folytatásához.",
         L"'{0}' bezárása szükséges az eltávolítás folytatása előtt.",
         L"'{0}' eltávolítása.",
         L"Saját paraméterek megőrzése",
         L"Szoftver eltávolítása, kérem várjon...",
         L"Megerősíti a(z) '{0}' eltávolítását?",
         L"Ismerelen hiba törént.",
     }},
    // Serbian (Latin)
    {20, 0x081A, untranslated},
    // Arabic (Saudi Arabia)
    {21, 0x0401, untranslated},
};

// The entry at the position of a string block: its units, or empty when the
// block has no such entry.
std::wstring entry_text(std::span<const std::byte> block, unsigned position) {
    // A string block holds 16 counted entries. Each is a word length followed by that many UTF-16
    // units, with no terminator; an empty entry is a zero length. The earlier entries are skipped
    // by their lengths.
    byte_reader reader(block);
    for (unsigned skipped = 0; skipped < position && !reader.at_end(); ++skipped) {
        // The length counts UTF-16 units, so the entry spans twice as many bytes.
        reader.skip(2 * std::size_t{reader.word()});
    }
    // A block too short to reach the position counts as having no entry there.
    if (reader.at_end()) {
        return {};
    }
    const std::uint16_t length = reader.word();
    std::wstring text = reader.text(length);
    // A length that runs past the block's end gives empty rather than a partial text.
    return reader.overrun() ? std::wstring() : text;
}

// The text of the id in exactly that language, as the program carries it.
std::wstring carried_text(unsigned id, LANGID langid) {
    // Ids are grouped 16 to a block, and block names start at 1. Id 37 lies in block 37/16+1 = 3,
    // at position 37%16 = 5. A missing block gives an empty span and so an empty text.
    return entry_text(resources_test::own_resource(RT_STRING, static_cast<int>(id / 16 + 1), langid), id % 16);
}

// Names a unit as U+ and four hex digits, or "the end" when one text is a prefix of the other.
std::string code_point(std::wstring_view text, std::size_t at) {
    if (at >= text.size()) {
        return "the end";
    }
    std::ostringstream out;
    out << "U+" << std::hex << std::uppercase << std::setw(4) << std::setfill('0') << unsigned{text[at]};
    return out.str();
}

// Where the found text first departs from the expected one; empty when they are equal.
std::string first_difference(std::wstring_view expected, std::wstring_view found) {
    if (expected == found) {
        return {};
    }
    // Counts the shared prefix. L"OK" against L"Ok" gives "unit 1: expected U+004B, found U+006B".
    std::size_t at = 0;
    while (at < expected.size() && at < found.size() && expected[at] == found[at]) {
        ++at;
    }
    return "unit " + std::to_string(at) + ": expected " + code_point(expected, at) + ", found " + code_point(found, at);
}

std::string langid_text(LANGID langid) {
    std::ostringstream out;
    // The same four-digit hex form the table's LANGIDs use, such as 0x040C.
    out << "0x" << std::hex << std::uppercase << std::setw(4) << std::setfill('0') << langid;
    return out.str();
}

// The string blocks that hold the uninstaller's ids.
std::set<int> string_blocks() {
    // A set, so ids that share a block give it once, and the blocks come out ascending, as
    // resource_ids returns them.
    std::set<int> blocks;
    for (unsigned id : string_ids) {
        blocks.insert(static_cast<int>(id / 16 + 1));
    }
    return blocks;
}

// Row i must be language index i, with the LANGID that wk::language_to_langid gives. This keeps
// the table above and the program's language table in step.
TEST(StringTables, TableCoversTheLanguagesOfTheLanguageTable) {
    // Checked first so the loop below cannot index past the table.
    ASSERT_EQ(static_cast<std::size_t>(wk::language_count), std::size(expected_texts));
    for (wk::language_index index = 0; index < wk::language_count; ++index) {
        EXPECT_EQ(index, expected_texts[index].index);
        EXPECT_EQ(wk::language_to_langid(index), expected_texts[index].langid) << "language " << index;
    }
}

TEST(StringTables, EveryLanguageCarriesEveryTextExactly) {
    // Checks every language against every id. A missing text reads as empty and is reported at the
    // first unit where it departs.
    for (const language_texts& language : expected_texts) {
        for (std::size_t i = 0; i < string_ids.size(); ++i) {
            const std::wstring found = carried_text(string_ids[i], language.langid);
            const std::string difference = first_difference(language.texts[i], found);
            EXPECT_TRUE(difference.empty()) << "language " << language.index << " (" << langid_text(language.langid)
                                            << "), id " << string_ids[i] << ": " << difference;
        }
    }
}

TEST(StringTables, BlocksHoldOnlyTheUninstallersIdsInOnlyItsLanguages) {
    std::vector<LANGID> langids;
    for (const language_texts& language : expected_texts) {
        langids.push_back(language.langid);
    }
    // Sorted because resource_languages returns languages in ascending order.
    std::sort(langids.begin(), langids.end());
    const std::set<unsigned> ids(string_ids.begin(), string_ids.end());
    const std::set<int> blocks = string_blocks();

    // The RT_STRING names must be exactly the blocks that hold the uninstaller's ids, with no
    // other block.
    EXPECT_EQ(std::vector<int>(blocks.begin(), blocks.end()), resources_test::resource_ids(RT_STRING));
    for (int block : blocks) {
        // Each block must exist in every language of the table and in no other.
        EXPECT_EQ(langids, resources_test::resource_languages(RT_STRING, block)) << "block " << block;
        for (LANGID langid : langids) {
            for (unsigned position = 0; position < 16; ++position) {
                // Reverses the block mapping: block 3, position 5 is id 2·16 + 5 = 37.
                const unsigned id = static_cast<unsigned>(block - 1) * 16 + position;
                // The uninstaller's own ids are checked by the test above. Every other position in
                // these blocks must be empty in every language.
                if (ids.count(id) == 0) {
                    EXPECT_EQ(L"", carried_text(id, langid)) << "id " << id << ", " << langid_text(langid);
                }
            }
        }
    }
}

}  // namespace
