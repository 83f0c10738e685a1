#include "ui/draw/d2d/WicPictureWin.h"

#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <vector>

#include "ui/draw/DrawList.h"

namespace vtl::win {
namespace {

using Microsoft::WRL::ComPtr;

// A PNG read back through WIC's own decoder, as 32-bit BGRA pixels.
struct DecodedPicture {
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> pixels;

    // 0xRRGGBB at (x, y).
    unsigned rgb(UINT x, UINT y) const {
        const BYTE* pixel = &pixels[(y * width + x) * 4];
        return static_cast<unsigned>(pixel[2]) << 16 | static_cast<unsigned>(pixel[1]) << 8 | pixel[0];
    }
};

DecodedPicture decode(const std::string& png) {
    DecodedPicture picture;
    ComPtr<IWICImagingFactory> wic;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(wic.GetAddressOf()))) ||
        FAILED(wic->CreateStream(stream.GetAddressOf())) ||
        FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(png.data())),
                                            static_cast<DWORD>(png.size()))) ||
        FAILED(wic->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.GetAddressOf())) ||
        FAILED(decoder->GetFrame(0, frame.GetAddressOf())) || FAILED(frame->GetSize(&picture.width, &picture.height)) ||
        FAILED(wic->CreateFormatConverter(converter.GetAddressOf())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom))) {
        return {};
    }
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
    if (FAILED(converter->CopyPixels(nullptr, picture.width * 4, static_cast<UINT>(picture.pixels.size()),
                                     picture.pixels.data()))) {
        return {};
    }
    return picture;
}

unsigned rgb(const Color& color) {
    const auto channel = [](float value) { return static_cast<unsigned>(value * 255.0f + 0.5f); };
    return channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

class WicPicture : public ::testing::Test {
protected:
    void SetUp() override { com_ = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override {
        if (SUCCEEDED(com_)) CoUninitialize();
    }

private:
    HRESULT com_ = E_FAIL;
};

// A panel with a border, a label and a line graph, partly outside the area
// the picture shows.
TEST_F(WicPicture, APictureDecodesToTheAreaAtTheWindowsScaleWithTheAreasCorner) {
    const Palette palette = paletteFor(Theme::Blue);
    DrawList piece;
    piece.fillRect({10, 20, 110, 80}, PaletteSlot::Panel);
    piece.outlineRect({10, 20, 110, 80}, PaletteSlot::Border, 1.0f);
    piece.drawText(u"CPU HISTORY", {14, 22, 108, 40}, TextStyle::Body, PaletteSlot::Accent);
    const std::vector<PointF> line{{0, 78}, {40, 44}, {70, 70}, {118, 50}};
    piece.drawPolyline(line, PaletteSlot::Series, 1.4f);
    const RectF area{10, 20, 130, 80};  // 20 DIPs right of the panel: background
    for (const float scale : {1.0f, 1.5f}) {
        const std::string png = encodePngWithWic({piece.calls(), area, scale, palette});
        ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << "at scale " << scale;
        const DecodedPicture picture = decode(png);
        EXPECT_EQ(picture.width, static_cast<UINT>(120 * scale));
        EXPECT_EQ(picture.height, static_cast<UINT>(60 * scale));
        ASSERT_FALSE(picture.pixels.empty());
        const auto at = [scale](float dips) { return static_cast<UINT>(dips * scale); };
        EXPECT_EQ(picture.rgb(at(50), at(30)), rgb(palette[PaletteSlot::Panel])) << "inside the panel";
        EXPECT_EQ(picture.rgb(at(115), at(10)), rgb(palette[PaletteSlot::Background])) << "right of it";
    }
}

}  // namespace
}  // namespace vtl::win
