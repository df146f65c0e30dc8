// The application icon read back from the program: the group's entries, the
// images they name, and the system choosing and loading them.

#include "resources/resource_ids.h"
#include "tests/resources/resource_read.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace {

using resources_test::byte_reader;

using resources_test::neutral_default;

// The group's images in their order: size in pixels and icon id.
struct icon_image {
    // Width and height in pixels; the group stores each as one byte, so the tests check 256 as 0.
    int size;
    // The RT_ICON resource id of this image; the ids 1 to 8 must follow the group's largest-first
    // order.
    int id;
};
// Eight images, largest first. GroupListsEveryImageLargestFirstIn32Bits compares these positions
// one by one with the group's entries, so this order must match the order in the group resource.
constexpr std::array<icon_image, 8> images = {{
    {256, 1},
    {64, 2},
    {48, 3},
    {40, 4},
    {32, 5},
    {24, 6},
    {20, 7},
    {16, 8},
}};

// One GRPICONDIRENTRY.
struct group_entry {
    int width;
    int height;
    int colours;
    int planes;
    int bits;
    // The image's size in bytes as the group records it; the test compares it with the RT_ICON
    // resource of the same id.
    std::uint32_t bytes;
    int id;
};

// The neutral-language group IDI_APP. It is an empty span when the program lacks it, and
// group_entries then returns nothing.
std::span<const std::byte> icon_group() {
    return resources_test::own_resource(RT_GROUP_ICON, IDI_APP, neutral_default);
}

// Parses the 6-byte header (reserved, type, count), then count entries of 14 bytes each: 1+1+1+1
// byte fields, two words, a dword and a word id. A bad header, a short read or trailing bytes
// gives an empty vector, so the size assertion fails instead of comparing garbage.
std::vector<group_entry> group_entries() {
    byte_reader reader(icon_group());
    const std::uint16_t reserved = reader.word();
    const std::uint16_t type = reader.word();
    const std::uint16_t count = reader.word();
    // Type 1 marks an icon group; 2 would be cursors.
    if (reserved != 0 || type != 1) {
        return {};
    }
    std::vector<group_entry> entries;
    // Stops once a read runs past the end, so a large count on a short resource ends early.
    for (std::uint16_t i = 0; i < count && !reader.overrun(); ++i) {
        group_entry entry;
        entry.width = reader.byte();
        entry.height = reader.byte();
        entry.colours = reader.byte();
        // The reserved byte after the colour count.
        reader.skip(1);
        entry.planes = reader.word();
        entry.bits = reader.word();
        entry.bytes = reader.dword();
        entry.id = reader.word();
        entries.push_back(entry);
    }
    // Rejects both a truncated group and one with bytes left over after count entries. For eight
    // entries the group must be exactly 6 + 8 × 14 = 118 bytes.
    return reader.overrun() || !reader.at_end() ? std::vector<group_entry>() : entries;
}

// The group is the only RT_GROUP_ICON, and ids 1 to 8 are the only RT_ICON resources, so no stray
// images ship.
TEST(Icon, GroupIsTheOnlyOneAndLanguageNeutral) {
    EXPECT_EQ(std::vector<int>{IDI_APP}, resources_test::resource_ids(RT_GROUP_ICON));
    EXPECT_EQ(std::vector<LANGID>{neutral_default}, resources_test::resource_languages(RT_GROUP_ICON, IDI_APP));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}), resources_test::resource_ids(RT_ICON));
}

TEST(Icon, GroupListsEveryImageLargestFirstIn32Bits) {
    const std::vector<group_entry> entries = group_entries();
    ASSERT_EQ(images.size(), entries.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "entry " << i << ", " << images[i].size << " pixels");
        const group_entry& entry = entries[i];
        // A byte holds sizes up to 255; 0 stands for 256.
        EXPECT_EQ(images[i].size % 256, entry.width);
        EXPECT_EQ(images[i].size % 256, entry.height);
        // A colour count of 0 is what images of 8 bits or more carry.
        EXPECT_EQ(0, entry.colours);
        EXPECT_EQ(1, entry.planes);
        EXPECT_EQ(32, entry.bits);
        EXPECT_EQ(images[i].id, entry.id);
        EXPECT_EQ(std::vector<LANGID>{neutral_default}, resources_test::resource_languages(RT_ICON, entry.id));
        // The length the group records must equal the neutral RT_ICON resource of that id, byte
        // count for byte count.
        EXPECT_EQ(entry.bytes, resources_test::own_resource(RT_ICON, entry.id, neutral_default).size());
    }
}

// The 256-pixel image is a PNG of 8-bit RGBA; the others are 32-bit DIBs
// whose height counts the colour rows and the mask rows.
TEST(Icon, ImagesArePngForTheLargestAndDibsForTheRest) {
    for (const icon_image& image : images) {
        SCOPED_TRACE(testing::Message() << image.size << " pixels");
        const std::span<const std::byte> bytes = resources_test::own_resource(RT_ICON, image.id, neutral_default);
        byte_reader reader(bytes);
        if (image.size == 256) {
            const std::byte signature[] = {std::byte{0x89}, std::byte{'P'},  std::byte{'N'},  std::byte{'G'},
                                           std::byte{'\r'}, std::byte{'\n'}, std::byte{0x1A}, std::byte{'\n'}};
            // 26 bytes reach through the 8-byte signature, the chunk length and type, width,
            // height, bit depth and colour type: 8 + 4 + 4 + 4 + 4 + 1 + 1 = 26.
            ASSERT_GE(bytes.size(), 26u);
            EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));
            // Skips the signature and the IHDR chunk's 4-byte length, leaving the chunk type next.
            reader.skip(12);
            // byte_reader reads little-endian, so the bytes 'I','H','D','R' come out as this
            // reversed value.
            EXPECT_EQ(0x52444849u, reader.dword());  // "IHDR"
            // PNG stores integers big-endian, unlike byte_reader's words, so width and height are
            // built byte by byte, most significant first.
            const auto big_endian = [&reader] {
                std::uint32_t value = 0;
                for (int i = 0; i < 4; ++i) {
                    value = value << 8 | reader.byte();
                }
                return value;
            };
            EXPECT_EQ(256u, big_endian());
            EXPECT_EQ(256u, big_endian());
            EXPECT_EQ(8, reader.byte());  // bits per channel
            EXPECT_EQ(6, reader.byte());  // RGBA
        } else {
            // BITMAPINFOHEADER fields in their order: header size, width, height, planes, bit
            // count, compression.
            EXPECT_EQ(sizeof(BITMAPINFOHEADER), reader.dword());
            EXPECT_EQ(static_cast<std::uint32_t>(image.size), reader.dword());
            // A 32-pixel image is stored with height 64: 32 colour rows and 32 mask rows.
            EXPECT_EQ(static_cast<std::uint32_t>(2 * image.size), reader.dword());
            EXPECT_EQ(1, reader.word());
            EXPECT_EQ(32, reader.word());
            EXPECT_EQ(static_cast<std::uint32_t>(BI_RGB), reader.dword());
            // The 1-bit mask rows are padded to whole 32-bit words. Sizes 16, 20, 24 and 32 take 4
            // bytes per row; 40, 48 and 64 take 8.
            const std::size_t mask_row = (static_cast<std::size_t>(image.size) + 31) / 32 * 4;
            // At 32 bits with BI_RGB no palette follows the header. For 32 pixels: 40 + 4·32·32 +
            // 4·32 = 40 + 4096 + 128 = 4264 bytes.
            EXPECT_EQ(sizeof(BITMAPINFOHEADER) + 4 * image.size * image.size + mask_row * image.size, bytes.size());
        }
        // A read past the end returned zeros and set overrun, so this catches a resource too short
        // for the fields checked above.
        EXPECT_FALSE(reader.overrun());
    }
}

// The system picks the image of each size from the group and makes an icon of it.
TEST(Icon, SystemPicksAndLoadsEachSize) {
    const std::span<const std::byte> group = icon_group();
    ASSERT_FALSE(group.empty());
    for (const icon_image& image : images) {
        SCOPED_TRACE(testing::Message() << image.size << " pixels");
        // With fIcon TRUE the system parses the bytes as an icon group. The requested exact size
        // must map back to the id listed for it in images.
        EXPECT_EQ(image.id, LookupIconIdFromDirectoryEx(const_cast<BYTE*>(reinterpret_cast<const BYTE*>(group.data())),
                                                        TRUE, image.size, image.size, LR_DEFAULTCOLOR));
        const auto icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, image.size, image.size, 0));
        ASSERT_NE(nullptr, icon);
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour = {};
        // The colour bitmap's dimensions show which image was loaded.
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(image.size, colour.bmWidth);
        EXPECT_EQ(image.size, colour.bmHeight);
        // GetIconInfo hands back bitmaps that the caller must delete. Both are freed, then the
        // icon, so each loop pass releases what it created.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

}  // namespace
