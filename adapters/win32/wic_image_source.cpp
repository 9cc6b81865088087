/*
 * Decodes skin images from files and resamples them through WIC, and hands both functions to a
 * CachedImageSource. Each thread gets its own imaging factory, created once after that thread
 * joins COM, and decoding and resizing on the thread reuse it. Every interface taken from the
 * factory is released at scope end through ComRef. Both paths convert to 32-bit BGR and copy into
 * a SkinImage through CopyOut, which makes every pixel opaque.
 */
#include "adapters/win32/wic_image_source.h"

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <algorithm>

#include "adapters/win32/wide_text.h"

namespace zrv {

namespace {

// Releases a COM interface at the end of its scope.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (p_) p_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    // Hands out the slot for a creation call to fill; a pointer already held is not released, so
    // each ComRef is filled once.
    T** Out() { return &p_; }
    T* operator->() const { return p_; }
    T* Get() const { return p_; }

private:
    T* p_ = nullptr;
};

// The factory of this thread; COM is joined once per thread and left joined for the thread's
// life (the window thread decodes again after every hide).
IWICImagingFactory* Factory() {
    thread_local struct Joined {
        Joined() {
            // When the join fails, joined stays false so no CoUninitialize is owed, and creating
            // the factory is still tried.
            const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
            joined = SUCCEEDED(hr);
            // A failure here leaves the factory null, and every caller then returns nothing.
            CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.Out()));
        }
        ~Joined() {
            // Released by hand and nulled so that ComRef's destructor, which runs after this body,
            // does not release it a second time.
            if (factory.Get()) factory->Release();
            *factory.Out() = nullptr;
            // COM is left only after the factory is gone, while the apartment still exists.
            if (joined) CoUninitialize();
        }
        Joined(const Joined&) = delete;
        Joined& operator=(const Joined&) = delete;
        ComRef<IWICImagingFactory> factory;
        bool joined = false;
    } thread;
    return thread.factory.Get();
}

// Copies a bitmap source of 32-bit BGR pixels into a SkinImage.
std::optional<SkinImage> CopyOut(IWICBitmapSource* source) {
    UINT width = 0;
    UINT height = 0;
    // Empty images and sides above 32768 are refused.
    if (FAILED(source->GetSize(&width, &height)) || width == 0 || height == 0 || width > 32768 || height > 32768)
        return std::nullopt;
    SkinImage image;
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.pixels.resize(static_cast<size_t>(width) * height);
    // Rows are packed with no padding: a 3-pixel row is 12 bytes.
    const UINT stride = width * 4;
    if (FAILED(source->CopyPixels(nullptr, stride, static_cast<UINT>(image.pixels.size() * 4),
                                  reinterpret_cast<BYTE*>(image.pixels.data()))))
        return std::nullopt;
    // 32bppBGR leaves the fourth byte undefined; SkinImage pixels are opaque.
    for (uint32_t& p : image.pixels) p |= 0xFF000000u;
    return image;
}

}  // namespace

// Only the first frame is decoded, so a multi-frame file gives its first image.
std::optional<SkinImage> DecodeSkinImageWic(const std::string& path) {
    IWICImagingFactory* factory = Factory();
    if (!factory) return std::nullopt;
    ComRef<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(WideFromUtf8(path).c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.Out())))
        return std::nullopt;
    ComRef<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Out()))) return std::nullopt;
    ComRef<IWICFormatConverter> converter;
    // The converter turns any source format into the 32bppBGR that CopyOut expects.
    if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)))
        return std::nullopt;
    return CopyOut(converter.Get());
}

// On any failure the result carries only the source's name and density, with no pixels.
SkinImage ResizeSkinImageWic(const SkinImage& image, Size size) {
    SkinImage result;
    result.name = image.name;
    result.density = image.density;
    IWICImagingFactory* factory = Factory();
    ComRef<IWICBitmap> bitmap;
    ComRef<IWICBitmapScaler> scaler;
    // The steps run in order and stop at the first failure. The const_cast only meets the API's
    // non-const buffer parameter.
    if (factory && size.width > 0 && size.height > 0 && image.width > 0 && image.height > 0 &&
        SUCCEEDED(factory->CreateBitmapFromMemory(
            static_cast<UINT>(image.width), static_cast<UINT>(image.height), GUID_WICPixelFormat32bppBGR,
            static_cast<UINT>(image.width) * 4, static_cast<UINT>(image.pixels.size() * 4),
            reinterpret_cast<BYTE*>(const_cast<uint32_t*>(image.pixels.data())), bitmap.Out())) &&
        SUCCEEDED(factory->CreateBitmapScaler(scaler.Out())) &&
        SUCCEEDED(scaler->Initialize(bitmap.Get(), static_cast<UINT>(size.width), static_cast<UINT>(size.height),
                                     WICBitmapInterpolationModeFant)))
        if (std::optional<SkinImage> scaled = CopyOut(scaler.Get())) {
            result.width = scaled->width;
            result.height = scaled->height;
            result.pixels = std::move(scaled->pixels);
        }
    return result;
}

std::unique_ptr<CachedImageSource> MakeWicImageSource(const std::string& skinFolder) {
    // The cache calls these two functions back for each image it needs.
    return std::make_unique<CachedImageSource>(skinFolder, DecodeSkinImageWic, ResizeSkinImageWic);
}

}  // namespace zrv
