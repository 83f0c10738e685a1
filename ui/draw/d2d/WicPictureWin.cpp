/*
 * Draws recorded calls into a WIC bitmap in memory and returns it as PNG bytes, or an empty string
 * when a step fails. encodePngWithWic joins COM and makes the factory, drawPicture replays the
 * calls through a Direct2DDrawing of its own, and pngBytes encodes the bitmap into a memory stream
 * and copies that out.
 */
#include "ui/draw/d2d/WicPictureWin.h"

#include <objbase.h>
#include <wincodec.h>

#include "ui/draw/d2d/Direct2DDrawing.h"

namespace vtl::win {

namespace {

using Microsoft::WRL::ComPtr;

// In pixels, worked out once so that the bitmap and the PNG frame agree.
struct PictureSize {
    UINT width;
    UINT height;
};

// The calls drawn into a new bitmap of `size`; null when any step failed.
ComPtr<IWICBitmap> drawPicture(IWICImagingFactory& wic, const PictureRequest& request, PictureSize size) {
    ComPtr<IWICBitmap> bitmap;
    if (FAILED(wic.CreateBitmap(size.width, size.height, GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad,
                                bitmap.GetAddressOf()))) {
        return nullptr;
    }
    Direct2DDrawing drawing;
    if (!drawing.initialize()) return nullptr;
    // Pixels at 96 DPI, scaled by the transform below as the window's frames are.
    const D2D1_RENDER_TARGET_PROPERTIES properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED),
        USER_DEFAULT_SCREEN_DPI, USER_DEFAULT_SCREEN_DPI);
    ComPtr<ID2D1RenderTarget> target;
    if (FAILED(drawing.factory()->CreateWicBitmapRenderTarget(bitmap.Get(), &properties, target.GetAddressOf()))) {
        return nullptr;
    }
    drawing.bind(target.Get(), request.palette);
    // The transform moves first and scales second: with the area's left at 100 and 1.5 pixels per
    // DIP, x = 110 becomes 10 and then pixel 15.
    target->BeginDraw();
    // The area's top-left corner is the picture's.
    target->SetTransform(D2D1::Matrix3x2F::Translation(-request.area.left, -request.area.top) *
                         D2D1::Matrix3x2F::Scale(request.pixelsPerDip, request.pixelsPerDip));
    drawing.clear();
    for (const DrawCall& call : request.calls) replay(call, drawing);
    drawing.popAllClips();
    // The drawing calls return no errors of their own; EndDraw reports the first one met since
    // BeginDraw.
    if (FAILED(target->EndDraw())) return nullptr;
    return bitmap;
}

// The bitmap as PNG bytes; empty when the encoder failed.
std::string pngBytes(IWICImagingFactory& wic, IWICBitmap& bitmap, PictureSize size) {
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    // Not const, because SetPixelFormat writes back the format the encoder will really use.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // The order matters: each step needs the one before, and the frame is committed before the
    // encoder. The first failure skips the rest. TRUE lets the stream free its memory when it is
    // released.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf())) ||
        FAILED(wic.CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.GetAddressOf())) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.GetAddressOf(), nullptr)) || FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize(size.width, size.height)) || FAILED(frame->SetPixelFormat(&format)) ||
        FAILED(frame->WriteSource(&bitmap, nullptr)) || FAILED(frame->Commit()) || FAILED(encoder->Commit())) {
        return {};
    }
    STATSTG status{};
    if (FAILED(stream->Stat(&status, STATFLAG_NONAME))) return {};
    std::string png(static_cast<std::size_t>(status.cbSize.QuadPart), '\0');
    const LARGE_INTEGER start{};
    ULONG read = 0;
    // Encoding leaves the stream's position past the written bytes, so it is rewound first. A
    // short read counts as a failure, as it would leave a truncated PNG.
    if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) ||
        FAILED(stream->Read(png.data(), static_cast<ULONG>(png.size()), &read)) || read != png.size()) {
        return {};
    }
    return png;
}

}  // namespace

std::string encodePngWithWic(const PictureRequest& request) {
    // WIC is COM: the UI thread may not have joined an apartment yet.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::string png;
    {
        // This block releases the factory before CoUninitialize runs; a COM pointer must not
        // outlive the apartment.
        ComPtr<IWICImagingFactory> wic;
        const PictureSize size{static_cast<UINT>(picturePixels(request.area.width(), request.pixelsPerDip)),
                               static_cast<UINT>(picturePixels(request.area.height(), request.pixelsPerDip))};
        if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_PPV_ARGS(wic.GetAddressOf())))) {
            if (const ComPtr<IWICBitmap> bitmap = drawPicture(*wic.Get(), request, size)) {
                png = pngBytes(*wic.Get(), *bitmap.Get(), size);
            }
        }
    }
    // S_FALSE, from a thread that had already joined, is a success too and needs its matching
    // call. A thread in another kind of apartment gets a failure, and then there is nothing to
    // undo.
    if (SUCCEEDED(com)) CoUninitialize();
    return png;
}

}  // namespace vtl::win
