/*
 * Tests wk::membuf, a std::streambuf over memory, and the memstream and imemstream streams built
 * on it. A buffer either owns storage that grows as it is written, or views a caller's bytes
 * without copying them. data_span reports where the content starts and how long it is. Writes move
 * only the put position, and the end of the readable area is raised lazily to the furthest write.
 * Even so, reads see later writes, as the first test shows. The tests pin down the growth steps,
 * the open-mode rules for app and input-only buffers, the limits on seeking, put-back, and moving.
 */
#include "wk/streams/memstream.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using std::ios_base;

// A fresh buffer reports null data, which is mapped to an empty string instead of being passed to
// the string constructor.
std::string content(wk::membuf& buffer) {
    const auto [data, size] = buffer.data_span();
    return data ? std::string(data, size) : std::string();
}

// Reads one character at a time until get fails, so the stream is left in its eof and fail state.
std::string read_all(std::istream& stream) {
    std::string text;
    for (char c; stream.get(c);) {
        text += c;
    }
    return text;
}

// Shows how much storage a growable buffer holds.
struct storage_probe : wk::membuf {
    using wk::membuf::membuf;
    // The put area spans the whole allocation, so its length is the storage size; the two
    // positions are measured from the start of the get area.
    std::size_t storage_size() const { return static_cast<std::size_t>(epptr() - pbase()); }
    std::ptrdiff_t get_position() const { return gptr() - eback(); }
    std::ptrdiff_t get_end() const { return egptr() - eback(); }
};

TEST(MemStream, ReadsBackWhatWasWritten) {
    wk::memstream stream(ios_base::in | ios_base::out);
    stream << "first line\n";
    std::string line;
    ASSERT_TRUE(std::getline(stream, line));
    EXPECT_EQ("first line", line);

    // Reading on after more writes, across growths of the storage.
    const std::string more(5000, 'x');
    // 5000 bytes force several growths past the first 256, and reading resumes where getline
    // stopped.
    stream << more << "end";
    EXPECT_EQ(more + "end", read_all(stream));
    // Reading consumes nothing, so the content still starts with the line that was already read.
    EXPECT_EQ("first line\n" + more + "end", content(*stream.rdbuf()));
}

TEST(MemStream, FreshBufferHasNoContent) {
    wk::membuf buffer;
    const auto [data, size] = buffer.data_span();
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0u, size);
    // With no storage yet, even a seek to position 0 fails.
    EXPECT_EQ(-1, buffer.pubseekoff(0, ios_base::beg));
    EXPECT_EQ(std::char_traits<char>::eof(), buffer.sgetc());

    wk::imemstream empty;
    EXPECT_EQ(nullptr, empty.rdbuf()->data_span().first);
    EXPECT_EQ(std::char_traits<char>::eof(), empty.get());
    EXPECT_TRUE(empty.eof());
}

// Each growth adds the larger of 256 and half the current size: 256, then 512, 768, 1152
// (768+384), 1728 and 2592. A buffer exactly full keeps its size until the next byte arrives.
TEST(MemStream, StorageGrowsBy256ThenByHalf) {
    const struct {
        std::size_t bytes;
        std::size_t storage;
    } cases[] = {{1, 256},   {256, 256},  {257, 512},   {512, 512},   {513, 768},
                 {768, 768}, {769, 1152}, {1152, 1152}, {1153, 1728}, {1729, 2592}};
    for (const auto& c : cases) {
        storage_probe buffer;
        for (std::size_t i = 0; i < c.bytes; ++i) {
            ASSERT_EQ('a' + static_cast<int>(i % 26), buffer.sputc(static_cast<char>('a' + i % 26)));
        }
        EXPECT_EQ(c.storage, buffer.storage_size()) << c.bytes << " bytes";
        const std::string text = content(buffer);
        ASSERT_EQ(c.bytes, text.size());
        for (std::size_t i = 0; i < c.bytes; ++i) {
            ASSERT_EQ(static_cast<char>('a' + i % 26), text[i]) << "byte " << i << " of " << c.bytes;
        }
    }
}

// After the first write the get area ends after one character; later writes leave that end where
// it was.
TEST(MemStream, HighWaterMarkIsBroughtUpToDateOnlyWhenAsked) {
    storage_probe buffer;
    ASSERT_EQ(3, buffer.sputn("abc", 3));
    // Writes leave the get area ending after the first character.
    EXPECT_EQ(1, buffer.get_end());
    EXPECT_EQ('a', buffer.sbumpc());

    // Raises the end of the get area to the furthest write, here 3, without moving the read
    // position.
    buffer.update_high_water_mark();
    EXPECT_EQ(3, buffer.get_end());
    EXPECT_EQ(1, buffer.get_position()) << "the read position stays";

    // Moving the put position back never lowers the mark.
    ASSERT_EQ(0, buffer.pubseekpos(0, ios_base::out));
    buffer.update_high_water_mark();
    EXPECT_EQ(3, buffer.get_end());
    EXPECT_EQ("abc", content(buffer));
}

TEST(MemStream, AppendWithoutOutIsDroppedAndTheBufferIsReadOnly) {
    // Append without out is dropped from the mode, leaving a read-only buffer that refuses every
    // write.
    wk::membuf buffer(ios_base::in | ios_base::app);
    EXPECT_EQ(ios_base::in, buffer.open_mode());
    EXPECT_EQ(std::char_traits<char>::eof(), buffer.sputc('a'));

    wk::basic_memstream<char> stream(ios_base::in | ios_base::app);
    stream << "text";
    // The refused write sets badbit, and no storage is ever allocated.
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(nullptr, stream.rdbuf()->data_span().first);

    wk::membuf writable(ios_base::out | ios_base::app);
    EXPECT_EQ(ios_base::out | ios_base::app, writable.open_mode());
}

TEST(MemStream, AppendSendsEveryWriteToTheEnd) {
    wk::memstream stream(ios_base::in | ios_base::out | ios_base::app);
    stream << "abc";
    auto& buffer = *stream.rdbuf();

    // In append mode the put side can sit only at the end. Seeking it to 0 fails, and a combined
    // seek to 1 fails because the put half cannot go there. Seeking to the end, 3, is allowed
    // either way.
    EXPECT_EQ(-1, buffer.pubseekpos(0, ios_base::out));
    EXPECT_EQ(-1, buffer.pubseekpos(1, ios_base::in | ios_base::out));
    EXPECT_EQ(3, buffer.pubseekoff(0, ios_base::end, ios_base::out));
    EXPECT_EQ(3, buffer.pubseekpos(3, ios_base::in | ios_base::out));

    // Reading from the start leaves the writes going to the end.
    ASSERT_EQ(0, buffer.pubseekpos(0, ios_base::in));
    EXPECT_EQ('a', stream.get());
    // The write lands at the end even though the read position is 1.
    stream << "de";
    EXPECT_EQ("abcde", content(buffer));
    // Reading continues from position 1 and sees the appended "de".
    EXPECT_EQ("bcde", read_all(stream));

    // Without a get area only the put side seeks, and only to the end.
    wk::membuf out_only(ios_base::out | ios_base::app);
    out_only.sputn("xyz", 3);
    // Even a step back from the end is refused for the put side in append mode.
    EXPECT_EQ(-1, out_only.pubseekoff(-1, ios_base::end, ios_base::out));
    EXPECT_EQ(3, out_only.pubseekoff(0, ios_base::end, ios_base::out));
    out_only.sputc('!');
    EXPECT_EQ("xyz!", content(out_only));
}

// Every case starts from "hello" with the read position at 2 and the write position at 3. For
// example, {1, cur, in} gives 2+1=3, and {1, cur, out} gives 3+1=4. {-2, end, in} gives 5-2=3. {0,
// cur, both} fails because the two positions differ, and positions past 5 or before 0 fail.
TEST(MemStream, SeeksFollowTheContentRules) {
    const auto in = ios_base::in;
    const auto out = ios_base::out;
    const auto both = in | out;
    const struct {
        long long offset;
        ios_base::seekdir dir;
        ios_base::openmode which;
        long long expected;
    } cases[] = {
        {0, ios_base::beg, in, 0},    {5, ios_base::beg, in, 5},
        {6, ios_base::beg, in, -1},   {-1, ios_base::beg, in, -1},
        {-2, ios_base::end, in, 3},   {1, ios_base::end, in, -1},
        {1, ios_base::cur, in, 3},    {1, ios_base::cur, out, 4},
        {0, ios_base::cur, both, -1}, {4, ios_base::beg, both, 4},
        {6, ios_base::beg, out, -1},  {-6, ios_base::end, out, -1},
        {0, ios_base::end, out, 5},   {0, ios_base::beg, ios_base::openmode(), -1},
    };
    for (const auto& c : cases) {
        wk::memstream stream;
        stream << "hello";
        auto& buffer = *stream.rdbuf();
        buffer.pubseekpos(2, in);
        buffer.pubseekpos(3, out);
        const long long result = buffer.pubseekoff(c.offset, c.dir, c.which);
        EXPECT_EQ(c.expected, result) << c.offset << " dir " << c.dir << " which " << c.which;
        if (result == -1) {
            // A failed seek moves nothing.
            EXPECT_EQ('l', buffer.sgetc());
            EXPECT_EQ(3, buffer.pubseekoff(0, ios_base::cur, out));
        }
        EXPECT_EQ("hello", content(buffer));
    }

    wk::memstream stream;
    stream << "hello";
    // A position of -1 is refused outright.
    EXPECT_EQ(-1, stream.rdbuf()->pubseekpos(std::streampos(std::streamoff(-1)), in));
    ASSERT_EQ(1, stream.rdbuf()->pubseekpos(1, out));
    stream << "ipp";
    // Writing at position 1 overwrites "ell" in place rather than inserting, which turns "hello"
    // into "hippo".
    EXPECT_EQ("hippo", content(*stream.rdbuf()));
}

TEST(MemStream, ViewReadsTheCallersBytesInPlace) {
    static const char bytes[] = "view";
    const std::size_t size = 4;

    wk::imemstream whole(bytes, size);
    // The span points at the caller's own array, and writes to a view are refused.
    EXPECT_EQ(bytes, whole.rdbuf()->data_span().first);
    EXPECT_EQ("view", read_all(whole));
    EXPECT_EQ(std::char_traits<char>::eof(), whole.rdbuf()->sputc('x'));

    // Truncating a view leaves no readable bytes: the size becomes 0.
    wk::imemstream truncated(bytes, size, ios_base::trunc);
    EXPECT_EQ(std::char_traits<char>::eof(), truncated.get());
    EXPECT_EQ(0u, truncated.rdbuf()->data_span().second);

    // With ate, reading starts at the end, yet the span still covers all four bytes, so seeking
    // back reads them.
    wk::imemstream at_end(bytes, size, ios_base::ate);
    EXPECT_EQ(std::char_traits<char>::eof(), at_end.get());
    const auto [data, count] = at_end.rdbuf()->data_span();
    EXPECT_EQ(bytes, data);
    EXPECT_EQ(size, count);
    at_end.clear();
    at_end.seekg(1);
    EXPECT_EQ("iew", read_all(at_end));
}

TEST(MemStream, PutBack) {
    static const char bytes[] = "ab";
    wk::membuf view(bytes, 2, ios_base::in);
    // Put-back fails at the start, because there is no earlier character to return to.
    EXPECT_EQ(std::char_traits<char>::eof(), view.sputbackc('a')) << "nothing read yet";
    view.sbumpc();
    view.sbumpc();
    EXPECT_EQ('b', view.sputbackc('b'));
    // A view cannot write, so putting back 'x' where 'a' sits fails and leaves the position on
    // 'b'; memcmp confirms the caller's bytes are unchanged.
    EXPECT_EQ(std::char_traits<char>::eof(), view.sputbackc('x'));
    EXPECT_EQ('b', view.sgetc());
    EXPECT_EQ(0, std::memcmp("ab", bytes, 2));

    // A writable buffer takes a different character in place of the old one.
    wk::memstream stream;
    stream << "abc";
    stream.get();
    stream.get();
    // A writable buffer overwrites the previous character, so "abc" becomes "aZc".
    EXPECT_TRUE(stream.putback('Z'));
    EXPECT_EQ("aZc", content(*stream.rdbuf()));
    EXPECT_EQ("Zc", read_all(stream));
}

TEST(MemStream, MovingHandsOverTheContent) {
    wk::memstream source;
    source << "moved";
    source.get();
    // The move hands over the storage and the read position: the source is left with no content,
    // and the target resumes after 'm'.
    wk::memstream target(std::move(source));
    EXPECT_EQ(nullptr, source.rdbuf()->data_span().first);
    EXPECT_EQ("oved", read_all(target));
    EXPECT_EQ("moved", content(*target.rdbuf()));
}

}  // namespace
