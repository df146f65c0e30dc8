#pragma once
// A stream buffer over memory, in one of two forms: a growable buffer that
// allocates, enlarges and frees its own storage, or a read-only view of bytes
// that belong to the caller (a resource, for instance).

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <limits>
#include <memory>
#include <streambuf>
#include <string>
#include <utility>

namespace wk {

template <class CharT, class Traits = std::char_traits<CharT>, class Alloc = std::allocator<CharT>>
class basic_membuf : public std::basic_streambuf<CharT, Traits> {
    using base = std::basic_streambuf<CharT, Traits>;
    using alloc_traits = std::allocator_traits<Alloc>;

public:
    using char_type = CharT;
    using traits_type = Traits;
    using allocator_type = Alloc;
    using int_type = typename Traits::int_type;
    using pos_type = typename Traits::pos_type;
    using off_type = typename Traits::off_type;
    using size_type = typename alloc_traits::size_type;

    // A growable buffer, empty and without storage until its first write.
    // `app` only means something for a writable buffer, so it is dropped
    // when `out` is missing.
    explicit basic_membuf(std::ios_base::openmode m = std::ios_base::in | std::ios_base::out)
        : mode((m & std::ios_base::app) && !(m & std::ios_base::out) ? m & ~std::ios_base::app : m) {}

    // A read-only view of `size` characters at `data`, which must outlive the
    // buffer. `trunc` shows none of them; `ate` starts reading at the end.
    basic_membuf(const CharT* data, std::size_t size, std::ios_base::openmode m = std::ios_base::in)
        : mode(m & ~(std::ios_base::out | std::ios_base::app)) {
        CharT* first = const_cast<CharT*>(data);  // never written through: a view has no put area
        const bool trunc = (mode & std::ios_base::trunc) != 0;
        CharT* last = trunc ? first : first + size;
        if (mode & std::ios_base::in) {
            const bool ate = (mode & std::ios_base::ate) && !trunc;
            this->setg(first, ate ? last : first, last);
        }
        high_water = ((mode & (std::ios_base::in | std::ios_base::ate)) && !trunc) ? last : first;
    }

    basic_membuf(const basic_membuf&) = delete;
    basic_membuf& operator=(const basic_membuf&) = delete;

    // Takes over the other buffer's storage and positions; the other is left
    // empty, without storage.
    basic_membuf(basic_membuf&& other) noexcept
        : base(other),
          high_water(std::exchange(other.high_water, nullptr)),
          mode(other.mode),
          alloc(std::move(other.alloc)),
          owns_buffer(std::exchange(other.owns_buffer, false)) {
        other.setg(nullptr, nullptr, nullptr);
        other.setp(nullptr, nullptr);
    }

    ~basic_membuf() override { release_storage(); }

    // The content as {first character, count}: the get area when there is
    // one, else what has been written, else {null, 0}.
    std::pair<const CharT*, std::size_t> data_span() {
        update_high_water_mark();
        if (this->eback()) {
            return {this->eback(), static_cast<std::size_t>(this->egptr() - this->eback())};
        }
        if (this->pbase()) {
            return {this->pbase(), static_cast<std::size_t>(high_water - this->pbase())};
        }
        return {nullptr, 0};
    }

    // Frees owned storage and forgets every position.
    void release_storage() noexcept {
        if (owns_buffer) {
            CharT* storage = this->pbase() ? this->pbase() : this->eback();
            CharT* end = this->pbase() ? this->epptr() : this->egptr();
            alloc_traits::deallocate(alloc, storage, static_cast<size_type>(end - storage));
            owns_buffer = false;
        }
        this->setg(nullptr, nullptr, nullptr);
        this->setp(nullptr, nullptr);
        high_water = nullptr;
    }

    // Writes move only the put position; the end of the content follows it
    // here, lazily, before anything reads or seeks.
    void update_high_water_mark() {
        if (!this->pbase()) {
            return;
        }
        high_water = std::max(high_water, this->pptr());
        if (this->eback() && this->egptr() < high_water) {
            this->setg(this->eback(), this->gptr(), high_water);
        }
    }

    // The open mode as the constructor adjusted it.
    std::ios_base::openmode open_mode() const { return mode; }

protected:
    int_type overflow(int_type c) override {
        if (!(mode & std::ios_base::out)) {
            return Traits::eof();
        }
        if ((mode & std::ios_base::app) && this->pptr() < high_water) {
            set_pptr(high_water);
        }
        if (Traits::eq_int_type(c, Traits::eof())) {
            return Traits::not_eof(c);
        }
        if (this->pptr() == this->epptr() && !grow()) {
            return Traits::eof();
        }
        *this->pptr() = Traits::to_char_type(c);
        this->pbump(1);
        return c;
    }

    int_type pbackfail(int_type c) override {
        if (!this->eback() || this->gptr() == this->eback()) {
            return Traits::eof();
        }
        const bool eof = Traits::eq_int_type(c, Traits::eof());
        if (eof || Traits::eq(Traits::to_char_type(c), this->gptr()[-1])) {
            this->gbump(-1);
            return Traits::not_eof(c);
        }
        if (!(mode & std::ios_base::out)) {
            return Traits::eof();
        }
        this->gbump(-1);
        *this->gptr() = Traits::to_char_type(c);
        return c;
    }

    int_type underflow() override {
        if (!this->eback()) {
            return Traits::eof();
        }
        update_high_water_mark();
        if (this->gptr() < this->egptr()) {
            return Traits::to_int_type(*this->gptr());
        }
        return Traits::eof();
    }

    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                     std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override {
        update_high_water_mark();
        return seek_impl(off, dir, which);
    }

    pos_type seekpos(pos_type pos, std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override {
        update_high_water_mark();
        if (pos == invalid_position()) {
            return invalid_position();
        }
        return seek_impl(off_type(pos), std::ios_base::beg, which);
    }

    // Moves the get side (and with it the put side, when both are asked for)
    // or else the put side alone, within the content. A failed seek moves
    // nothing and gives -1.
    pos_type seek_impl(std::int64_t off, std::ios_base::seekdir dir, std::ios_base::openmode which) {
        const bool in = (which & std::ios_base::in) != 0;
        const bool out = (which & std::ios_base::out) != 0;
        const bool put_area = this->pbase() != nullptr;
        const bool append = (mode & std::ios_base::app) != 0;
        std::int64_t target = 0;
        if (in && this->eback()) {
            const std::int64_t size = this->egptr() - this->eback();
            if (!seek_target(off, dir, this->gptr() - this->eback(), size, out, target)) {
                return invalid_position();
            }
            if (out && put_area && append && target != high_water - this->pbase()) {
                return invalid_position();
            }
            this->setg(this->eback(), this->eback() + target, this->egptr());
            if (out && put_area) {
                set_pptr(this->eback() + target);
            }
        } else if (out && put_area) {
            const std::int64_t size = high_water - this->pbase();
            if (!seek_target(off, dir, this->pptr() - this->pbase(), size, in, target)) {
                return invalid_position();
            }
            if (append) {
                if (target != size) {
                    return invalid_position();
                }
            } else {
                set_pptr(this->pbase() + target);
            }
        } else {
            return invalid_position();
        }
        return pos_type(off_type(target));
    }

private:
    static pos_type invalid_position() { return pos_type(off_type(-1)); }

    // The target of a seek on one side whose content has `size` characters
    // and whose position is `current`; false when it is out of range, when
    // the direction is unknown, or for `cur` while both sides move.
    static bool seek_target(std::int64_t off, std::ios_base::seekdir dir, std::int64_t current, std::int64_t size,
                            bool both_sides, std::int64_t& target) {
        std::int64_t origin = 0;
        if (dir == std::ios_base::end) {
            origin = size;
        } else if (dir == std::ios_base::cur && !both_sides) {
            origin = current;
        } else if (dir != std::ios_base::beg) {
            return false;
        }
        if (__builtin_add_overflow(origin, off, &target)) {
            return false;
        }
        return target >= 0 && target <= size;
    }

    void set_pptr(CharT* p) {
        this->setp(this->pbase(), this->epptr());
        for (std::ptrdiff_t left = p - this->pbase(); left > 0;) {
            const int step = static_cast<int>(std::min<std::ptrdiff_t>(left, INT_MAX));
            this->pbump(step);
            left -= step;
        }
    }

    // Enlarges the full storage by half its size, at least by 256, keeping
    // every position's offset; false when the new size does not fit.
    bool grow() {
        const size_type used = static_cast<size_type>(this->epptr() - this->pbase());
        size_type step = std::max<size_type>(used / 2, 256);
        while (step > std::numeric_limits<size_type>::max() - used) {
            step /= 2;
            if (step == 0) {
                return false;
            }
        }
        const size_type capacity = used + step;
        CharT* storage = alloc_traits::allocate(alloc, capacity);
        CharT* old = this->pbase();
        const bool in = (mode & std::ios_base::in) != 0;
        if (!old) {
            this->setp(storage, storage + capacity);
            high_water = storage;
            if (in) {
                this->setg(storage, storage, storage + 1);
            }
        } else {
            Traits::copy(storage, old, used);
            const std::ptrdiff_t put = this->pptr() - old;
            const std::ptrdiff_t get = this->gptr() - this->eback();
            const std::ptrdiff_t get_start = this->eback() - old;
            high_water = storage + (high_water - old);
            this->setp(storage, storage + capacity);
            set_pptr(storage + put);
            if (in) {
                this->setg(storage + get_start, storage + get_start + get, storage + put + 1);
            }
            if (owns_buffer) {
                alloc_traits::deallocate(alloc, old, used);
            }
        }
        owns_buffer = true;
        return true;
    }

    CharT* high_water = nullptr;
    std::ios_base::openmode mode;
    [[no_unique_address]] Alloc alloc{};
    bool owns_buffer = false;
};

using membuf = basic_membuf<char>;

}  // namespace wk
