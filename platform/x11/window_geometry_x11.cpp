/*
 * Reads and changes a window's place and shape at the X server directly, through Qt's own
 * connection. The functions keep no state: each fetches the connection anew and returns an empty
 * rectangle or false, or does nothing, when there is none. Reads wait for the server's reply;
 * changes are sent unchecked and flushed at once, so a refusal is not reported to the caller.
 */
#include "platform/x11/window_geometry_x11.h"

#include "platform/x11/x11_connection.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace X11 {

QRect WindowScreenGeometry(WId Window) {
    xcb_connection_t* Connection = QtConnection();
    const xcb_screen_t* Screen = Connection ? DefaultScreen(Connection) : nullptr;
    if (!Screen || Window == 0) return {};
    const auto Id = xcb_window_t(Window);
    const TReply<xcb_get_geometry_reply_t> Geometry(
        xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Id), nullptr));
    // The geometry's own x and y count from the parent, which may be a window manager's frame, so
    // the corner is translated to the root: a client at (4, 24) in a frame at (100, 50) gives
    // (104, 74).
    const TReply<xcb_translate_coordinates_reply_t> Corner(xcb_translate_coordinates_reply(
        Connection, xcb_translate_coordinates(Connection, Id, Screen->root, 0, 0), nullptr));
    if (!Geometry || !Corner) return {};
    return {Corner->dst_x, Corner->dst_y, Geometry->width, Geometry->height};
}

void SetWindowScreenGeometry(WId Window, const QRect& Rect) {
    xcb_connection_t* Connection = QtConnection();
    if (!Connection || Window == 0 || Rect.isEmpty()) return;
    // Values in the order of the mask bits; the X protocol carries positions
    // as 32-bit words holding 16-bit signed numbers.
    const uint32_t Values[] = {uint32_t(int32_t(Rect.x())), uint32_t(int32_t(Rect.y())),
                               uint32_t(Rect.width()), uint32_t(Rect.height())};
    xcb_configure_window(Connection, xcb_window_t(Window),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         Values);
    xcb_flush(Connection);
}

void SetWindowShape(WId Window, const QRegion& Region) {
    xcb_connection_t* Connection = QtConnection();
    if (!Connection || Window == 0) return;
    // An empty Region sends no rectangles, which hides the whole window rather than removing its
    // shape.
    std::vector<xcb_rectangle_t> Rects;
    for (const QRect& R : Region)
        Rects.push_back(
            {int16_t(R.x()), int16_t(R.y()), uint16_t(R.width()), uint16_t(R.height())});
    xcb_shape_rectangles(Connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_UNSORTED, xcb_window_t(Window), 0, 0,
                         uint32_t(Rects.size()), Rects.data());
    xcb_flush(Connection);
}

void ClearWindowInputShape(WId Window) {
    xcb_connection_t* Connection = QtConnection();
    if (!Connection || Window == 0) return;
    // Setting zero rectangles leaves an empty shape; removing the shape instead would make the
    // window take the pointer again.
    xcb_shape_rectangles(Connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                         XCB_CLIP_ORDERING_UNSORTED, xcb_window_t(Window), 0, 0, 0, nullptr);
    xcb_flush(Connection);
}

bool HasCompositor() {
    xcb_connection_t* Connection = QtConnection();
    if (!Connection) return false;
    // Screen 0 gives _NET_WM_CM_S0. The request creates the atom if it does not exist yet, so a
    // missing compositor shows as a selection without an owner.
    const QByteArray Name = "_NET_WM_CM_S" + QByteArray::number(ScreenNumber());
    const TReply<xcb_intern_atom_reply_t> Atom(xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, uint16_t(Name.size()), Name.constData()),
        nullptr));
    if (!Atom) return false;
    const TReply<xcb_get_selection_owner_reply_t> Owner(xcb_get_selection_owner_reply(
        Connection, xcb_get_selection_owner(Connection, Atom->atom), nullptr));
    return Owner && Owner->owner != XCB_WINDOW_NONE;
}

} // namespace X11
