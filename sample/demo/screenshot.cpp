#include "sample/demo/screenshot.hpp"

#include <cstdint>
#include <fstream>
#include <vector>

namespace sample {
namespace {

struct picture {
    LONG width = 0;
    LONG height = 0;
    std::vector<std::uint8_t> rows;  // bottom-up, 24 bits per pixel, padded to 4 bytes
};

LONG row_size(LONG width) {
    return (width * 3 + 3) & ~3;
}

// The pixels of a rectangle of the screen.
picture capture(const RECT& rect) {
    picture result;
    result.width = rect.right - rect.left;
    result.height = rect.bottom - rect.top;
    if (result.width <= 0 || result.height <= 0) {
        return {};
    }
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, result.width, result.height);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, result.width, result.height, screen, rect.left, rect.top, SRCCOPY | CAPTUREBLT);
    SelectObject(memory, previous);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = result.width;
    info.bmiHeader.biHeight = result.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    result.rows.resize(static_cast<std::size_t>(row_size(result.width)) * static_cast<std::size_t>(result.height));
    if (GetDIBits(memory, bitmap, 0, static_cast<UINT>(result.height), result.rows.data(), &info, DIB_RGB_COLORS) ==
        0) {
        result = {};
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return result;
}

bool write_bmp(const picture& pixels, const std::filesystem::path& file) {
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = pixels.width;
    info.biHeight = pixels.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(pixels.rows.size());
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof(header) + sizeof(info);
    header.bfSize = header.bfOffBits + info.biSizeImage;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    out.write(reinterpret_cast<const char*>(pixels.rows.data()), static_cast<std::streamsize>(pixels.rows.size()));
    out.close();
    return !out.fail();
}

}  // namespace

bool save_window_picture(HWND window, const std::filesystem::path& file) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT rect{};
    GetWindowRect(window, &rect);
    picture last = capture(rect);
    for (int attempt = 0; attempt < 50; ++attempt) {
        Sleep(50);
        picture next = capture(rect);
        if (!next.rows.empty() && next.rows == last.rows) {
            break;
        }
        last = std::move(next);
    }
    return !last.rows.empty() && write_bmp(last, file);
}

}  // namespace sample
