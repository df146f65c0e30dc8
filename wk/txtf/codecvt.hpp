#pragma once
// The text-file facet: a standard code-conversion facet between the bytes of
// a file and UTF-16 text. On input it recognises UTF-8, UTF-16 and UTF-32 by
// their byte-order marks, otherwise tells UTF-8 from the ANSI code page by the
// content, turns undecodable input into U+FFFD and folds CR and CRLF to LF;
// on output it writes the encoding, mark, line end and byte order that the
// mode and what was read call for. Everything learnt about one file lives in
// the caller's std::mbstate_t, so one facet serves any number of streams.

#include "wk/txtf/mode.hpp"

#include <cstddef>
#include <cwchar>
#include <locale>

namespace wk::txtf {

template <class CharT>
class codecvt;

template <>
class codecvt<wchar_t> : public std::codecvt<wchar_t, char, std::mbstate_t> {
public:
    // Keeps a copy of locale, whose own wide-to-narrow facet does every ANSI
    // conversion. refs as for any standard facet: 0 lets the locale that
    // holds the facet delete it.
    codecvt(mode_t mode, const std::locale& locale, std::size_t refs = 0);
    ~codecvt() override;

    codecvt(const codecvt&) = delete;
    codecvt& operator=(const codecvt&) = delete;

protected:
    bool do_always_noconv() const noexcept override;
    int do_max_length() const noexcept override;
    int do_encoding() const noexcept override;
    result do_in(std::mbstate_t& state, const char* from, const char* from_end, const char*& from_next, wchar_t* to,
                 wchar_t* to_end, wchar_t*& to_next) const override;
    result do_out(std::mbstate_t& state, const wchar_t* from, const wchar_t* from_end, const wchar_t*& from_next,
                  char* to, char* to_end, char*& to_next) const override;
    result do_unshift(std::mbstate_t& state, char* to, char* to_end, char*& to_next) const override;
    int do_length(std::mbstate_t& state, const char* from, const char* from_end, std::size_t max) const override;

private:
    const mode_t mode;
    const std::locale previous_locale;
    const inner_codecvt* const inner;
    const char replacement_char = '?';
};

}  // namespace wk::txtf
