#pragma once
// Conversion between UTF-16 and the calling thread's ANSI code page, done by
// the Win32 code-page functions behind the standard codecvt interface.

#include <windows.h>

#include <cwchar>
#include <locale>
#include <string>
#include <string_view>

namespace wk {
namespace details {

// A code-conversion facet between wchar_t (UTF-16) and the bytes of the
// thread's ANSI code page (CP_THREAD_ACP, resolved by every Win32 call). It
// keeps no conversion state and converts each range whole, in one call: a
// range converts completely or gives error, never partial.
class w2a_codecvt : public std::codecvt<wchar_t, char, std::mbstate_t> {
public:
    // Reference count 0: built on the stack by its one user, never imbued.
    w2a_codecvt() : std::codecvt<wchar_t, char, std::mbstate_t>(std::size_t{0}), code_page_(CP_THREAD_ACP) {}
    ~w2a_codecvt() override = default;

    w2a_codecvt(const w2a_codecvt&) = delete;
    w2a_codecvt& operator=(const w2a_codecvt&) = delete;

protected:
    bool do_always_noconv() const noexcept override;
    int do_max_length() const noexcept override;
    int do_encoding() const noexcept override;
    result do_in(state_type& state, const extern_type* from, const extern_type* from_end, const extern_type*& from_next,
                 intern_type* to, intern_type* to_end, intern_type*& to_next) const override;
    result do_out(state_type& state, const intern_type* from, const intern_type* from_end,
                  const intern_type*& from_next, extern_type* to, extern_type* to_end,
                  extern_type*& to_next) const override;
    result do_unshift(state_type& state, extern_type* to, extern_type* to_end, extern_type*& to_next) const override;
    int do_length(state_type& state, const extern_type* from, const extern_type* from_end,
                  std::size_t max) const override;

private:
    UINT code_page_;
};

}  // namespace details

// The text in the calling thread's ANSI code page. Characters the code page
// lacks become its default character (never a best-fit look-alike); an empty
// result stands for an empty text as well as for a text that did not convert.
std::string wide_to_ansi(std::wstring_view text);

}  // namespace wk
