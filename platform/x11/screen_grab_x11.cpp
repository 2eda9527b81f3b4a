#include "platform/x11/screen_grab_x11.h"

#include "platform/x11/x11_connection.h"

#include <QCoreApplication>
#include <QRect>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The monitors of Screen in root coordinates, clipped to the root. Without
// RandR 1.5 monitor information the whole root counts as one monitor.
std::vector<QRect> Monitors(xcb_connection_t* Connection, const xcb_screen_t& Screen) {
    const QRect Root(0, 0, Screen.width_in_pixels, Screen.height_in_pixels);
    const X11::TReply<xcb_randr_query_version_reply_t> Version(xcb_randr_query_version_reply(
        Connection, xcb_randr_query_version(Connection, 1, 5), nullptr));
    const bool HasMonitors =
        Version && (Version->major_version > 1 ||
                    (Version->major_version == 1 && Version->minor_version >= 5));
    if (!HasMonitors) return {Root};
    const X11::TReply<xcb_randr_get_monitors_reply_t> Reply(xcb_randr_get_monitors_reply(
        Connection, xcb_randr_get_monitors(Connection, Screen.root, 1), nullptr));
    if (!Reply) return {Root};
    std::vector<QRect> Result;
    for (auto It = xcb_randr_get_monitors_monitors_iterator(Reply.get()); It.rem;
         xcb_randr_monitor_info_next(&It)) {
        const QRect Monitor =
            QRect(It.data->x, It.data->y, It.data->width, It.data->height).intersected(Root);
        if (!Monitor.isEmpty()) Result.push_back(Monitor);
    }
    return Result;
}

// True when the root's pixels arrive as 32-bit 0x??RRGGBB words in host order,
// the layout of Format_RGB32 (every common 24- and 32-bit visual).
bool IsRgb32Layout(xcb_connection_t* Connection, const xcb_screen_t& Screen) {
    const xcb_setup_t* Setup = xcb_get_setup(Connection);
    const int HostOrder =
        Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    if (Setup->image_byte_order != HostOrder) return false;
    bool Bits32 = false;
    for (auto It = xcb_setup_pixmap_formats_iterator(Setup); It.rem; xcb_format_next(&It))
        if (It.data->depth == Screen.root_depth) Bits32 = It.data->bits_per_pixel == 32;
    if (!Bits32) return false;
    for (auto Depth = xcb_screen_allowed_depths_iterator(&Screen); Depth.rem;
         xcb_depth_next(&Depth))
        for (auto Visual = xcb_depth_visuals_iterator(Depth.data); Visual.rem;
             xcb_visualtype_next(&Visual))
            if (Visual.data->visual_id == Screen.root_visual)
                return Visual.data->red_mask == 0xff0000 && Visual.data->green_mask == 0xff00 &&
                       Visual.data->blue_mask == 0xff;
    return false;
}

// Copies Part (root coordinates) of the root into Picture, whose pixel (0, 0)
// is the root's (Origin.x, Origin.y). False when the server gave no picture.
bool CopyRootPart(xcb_connection_t* Connection, xcb_window_t Root, const QRect& Part,
                  const QPoint& Origin, QImage& Picture) {
    const X11::TReply<xcb_get_image_reply_t> Reply(xcb_get_image_reply(
        Connection,
        xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, Root, int16_t(Part.x()),
                      int16_t(Part.y()), uint16_t(Part.width()), uint16_t(Part.height()), ~0u),
        nullptr));
    if (!Reply) return false;
    const size_t RowBytes = size_t(Part.width()) * 4;
    if (size_t(xcb_get_image_data_length(Reply.get())) < RowBytes * size_t(Part.height()))
        return false;
    const uint8_t* Data = xcb_get_image_data(Reply.get());
    for (int Y = 0; Y < Part.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Picture.scanLine(Part.y() - Origin.y() + Y)) +
                     (Part.x() - Origin.x());
        std::memcpy(Line, Data + RowBytes * size_t(Y), RowBytes);
        for (int X = 0; X < Part.width(); ++X) Line[X] |= 0xff000000u; // padding byte is opaque
    }
    return true;
}

} // namespace

TGrabResult TX11ScreenGrabber::Grab(const TRect32& Rect) {
    QImage Picture = BlackPicture(Rect);
    if (Picture.isNull()) return {};

    // The connection and root window Qt uses.
    xcb_connection_t* Connection = X11::QtConnection();
    if (!Connection)
        return GrabFailure(QCoreApplication::translate(
            "ScreenGrab", "нет связи с X-сервером (переменная DISPLAY)"));
    const xcb_screen_t* Screen = X11::DefaultScreen(Connection);
    if (!Screen || !IsRgb32Layout(Connection, *Screen))
        return GrabFailure(QCoreApplication::translate(
            "ScreenGrab",
            "экран X-сервера не в 24-битном цвете; запустите сеанс с глубиной цвета 24"));
    // Wholly outside the root (this also keeps the QRect below from overflowing).
    if (Rect.Left >= Screen->width_in_pixels || Rect.Top >= Screen->height_in_pixels ||
        Rect.Right <= 0 || Rect.Bottom <= 0)
        return {Picture, {}};

    // What each monitor shows of the rectangle; the rest stays black.
    const QRect Wanted(Rect.Left, Rect.Top, Picture.width(), Picture.height());
    for (const QRect& Monitor : Monitors(Connection, *Screen)) {
        const QRect Part = Monitor.intersected(Wanted);
        if (!Part.isEmpty() &&
            !CopyRootPart(Connection, Screen->root, Part, Wanted.topLeft(), Picture))
            return GrabFailure(QCoreApplication::translate(
                "ScreenGrab", "X-сервер не отдал изображение экрана (GetImage)"));
    }
    return {Picture, {}};
}
