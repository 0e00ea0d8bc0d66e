/*
 * Rasterises SVG files into textures in two stages. RasterizeSvgFile reads the file, has librsvg
 * draw it on a Cairo surface and converts the result to straight-alpha RGBA; LoadSvgFileToTexture
 * passes those pixels to MakeSlateImageTexture. The release functors let unique_ptr free the
 * library objects on every return path. A failure comes back as false or null with its reason in
 * OutError, and nothing is logged here.
 */
#include "Slate/Styling/SlateSvgImage.h"

#include "Core/Files/FileHelper.h"
#include "Core/Strings/Printf.h"
#include "Slate/Styling/SlateImageTexture.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstring>
#include <memory>

namespace
{
// An icon is a few kilobytes; anything near this is not one.
constexpr int64 MaxSvgFileBytes = 4LL * 1024 * 1024;

struct FGObjectRelease
{
    void operator()(RsvgHandle* Handle) const { g_object_unref(Handle); }
};
struct FCairoSurfaceRelease
{
    void operator()(cairo_surface_t* Surface) const { cairo_surface_destroy(Surface); }
};
struct FCairoRelease
{
    void operator()(cairo_t* Context) const { cairo_destroy(Context); }
};

// Copies the text out and then frees Error, which owned it, so call it once per error and do not
// use the pointer afterwards. A null Error gives "unknown error".
std::string TakeMessage(GError* Error)
{
    std::string Message = Error && Error->message ? Error->message : "unknown error";
    if (Error)
    {
        g_error_free(Error);
    }
    return Message;
}
} // namespace

bool RasterizeSvgFile(const std::string& Path, int32 Width, int32 Height, std::vector<uint8>& OutRgba,
                      std::string& OutError)
{
    // Cleared before the checks and resized only once the drawing has succeeded, so a call that
    // returns false leaves it empty.
    OutRgba.clear();
    // Checked before the file is read. The limit also bounds memory: 4096 x 4096 x 4 bytes is 64
    // MiB for the surface and the same again for OutRgba.
    if (Width < 1 || Height < 1 || Width > MaxSlateSvgSide || Height > MaxSlateSvgSide)
    {
        OutError = Printf("'%s': %d x %d is not a size an SVG is drawn at", Path.c_str(), Width, Height);
        return false;
    }
    std::vector<uint8> Bytes;
    std::string ReadError;
    if (!FFileHelper::LoadFileToArray(Bytes, Path, &ReadError, MaxSvgFileBytes))
    {
        OutError = ReadError.empty() ? Printf("'%s' could not be read", Path.c_str()) : ReadError;
        return false;
    }
    GError* Error = nullptr;
    // From memory with no base file: the document cannot pull in other files.
    const std::unique_ptr<RsvgHandle, FGObjectRelease> Handle(
        rsvg_handle_new_from_data(Bytes.data(), Bytes.size(), &Error));
    if (!Handle)
    {
        OutError = Printf("'%s': not an SVG image (%s)", Path.c_str(), TakeMessage(Error).c_str());
        return false;
    }
    const std::unique_ptr<cairo_surface_t, FCairoSurfaceRelease> Surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height));
    // Cairo reports a failed creation through the surface's status, not through a null pointer.
    if (cairo_surface_status(Surface.get()) != CAIRO_STATUS_SUCCESS)
    {
        OutError = Printf("'%s': no drawing surface could be made", Path.c_str());
        return false;
    }
    // Declared after the surface, so it is destroyed before it.
    const std::unique_ptr<cairo_t, FCairoRelease> Context(cairo_create(Surface.get()));
    const RsvgRectangle Viewport{0.0, 0.0, static_cast<double>(Width), static_cast<double>(Height)};
    // Error is still null here, as GLib requires, because a failed parse has already returned.
    if (!rsvg_handle_render_document(Handle.get(), Context.get(), &Viewport, &Error))
    {
        OutError = Printf("'%s': the SVG does not draw (%s)", Path.c_str(), TakeMessage(Error).c_str());
        return false;
    }
    // Cairo may hold back pending drawing, so it must be flushed before the pixels are read
    // directly.
    cairo_surface_flush(Surface.get());
    const uint8* const Data = cairo_image_surface_get_data(Surface.get());
    // Surface rows may be padded, so reading steps by Stride while OutRgba is packed at Width x 4
    // bytes a row.
    const int Stride = cairo_image_surface_get_stride(Surface.get());
    OutRgba.resize(static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4);
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            // Cairo keeps premultiplied native-endian ARGB words.
            uint32 Word = 0;
            std::memcpy(&Word, Data + static_cast<size_t>(Y) * Stride + static_cast<size_t>(X) * 4, 4);
            const uint32 Alpha = Word >> 24;
            // Divides the alpha back out, rounding to nearest: channel 64 at alpha 128 gives
            // (16320 + 64) / 128 = 128. A premultiplied channel is at most Alpha, so the result
            // fits in 255. Alpha 0 would divide by zero and gives black.
            const auto Straight = [Alpha](uint32 Channel)
            { return static_cast<uint8>(Alpha == 0 ? 0 : (Channel * 255 + Alpha / 2) / Alpha); };
            uint8* const Pixel = &OutRgba[(static_cast<size_t>(Y) * Width + X) * 4];
            Pixel[0] = Straight((Word >> 16) & 0xFF);
            Pixel[1] = Straight((Word >> 8) & 0xFF);
            Pixel[2] = Straight(Word & 0xFF);
            Pixel[3] = static_cast<uint8>(Alpha);
        }
    }
    return true;
}

UTexture2D* LoadSvgFileToTexture(const std::string& Path, int32 Width, int32 Height, UObject* Outer,
                                 std::string& OutError)
{
    std::vector<uint8> Pixels;
    if (!RasterizeSvgFile(Path, Width, Height, Pixels, OutError))
    {
        return nullptr;
    }
    UTexture2D* const Texture = MakeSlateImageTexture(Width, Height, Pixels.data(), Outer);
    if (!Texture)
    {
        OutError = Printf("'%s': no texture could be made", Path.c_str());
    }
    return Texture;
}
