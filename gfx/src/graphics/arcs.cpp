// Circles, arcs, ellipses and the filled wedges and ellipses.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "graphics/canvas.h"
#include "graphics/ellipse_rows.h"
#include "graphics/graph_state.h"
#include "graphics/lines.h"
#include "graphics/raster/ellipse_raster.h"
#include "graphics/raster/ellipse_ring_view.h"
#include "graphics/raster/polygon_spans.h"
#include "graphics/wrap16.h"

namespace gfx {
namespace {
using detail::RingPoint;

// The vertical radius of a circle of radius r on this mode's pixels. An aspect
// ratio far from 1 could ask for billions of rows; no radius beyond 65535 rows
// differs on the screen.
int32_t AspectRadius(uint16_t r) {
  const detail::GraphState& g = detail::Graph();
  return static_cast<int32_t>(
      std::min<int64_t>((int64_t{r} * g.xasp + g.yasp / 2) / g.yasp, 65535));
}

// A ring that could lie wholly in the clip is walked once; a larger one is only
// looked at where the clip shows it.
detail::EllipseRingView RingFor(int32_t a, int32_t b) {
  const detail::ClipRect clip = detail::CurrentClip();
  const auto around = static_cast<size_t>(std::max(0, clip.x1 - clip.x0 + clip.y1 - clip.y0 + 2));
  return detail::EllipseRingView(a, b, 4 * around + 1024);
}

// A stretch of a ring: count points from index first on, round the ring's end.
struct Stretch {
  const detail::EllipseRingView& ring;
  size_t first, count;
  RingPoint At(size_t k) const {
    const size_t i = first + k;  // k < ring.size()
    return ring[i < ring.size() ? i : i - ring.size()];
  }
};

struct StretchRun {
  size_t from, to;  // positions in the stretch, inclusive
  bool inside;
};

// The stretch cut by the ring's runs for the box of offsets [x0, x1] x [y0, y1],
// in the stretch's order.
std::vector<StretchRun> RunsOf(const Stretch& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  std::vector<StretchRun> out;
  const size_t n = s.ring.size();
  if (n == 0 || s.count == 0) return out;
  auto add = [&](size_t from, size_t to, bool inside) {
    to = std::min(to, s.count - 1);
    if (from <= to) out.push_back({from, to, inside});
  };
  for (const auto& run : s.ring.Runs(x0, y0, x1, y1)) {
    if (run.first >= s.first) {
      add(run.first - s.first, run.last - s.first, run.inside);
    } else if (run.last < s.first) {
      add(run.first + n - s.first, run.last + n - s.first, run.inside);
    } else {
      add(run.first + n - s.first, n - 1, run.inside);
      add(0, run.last - s.first, run.inside);
    }
  }
  std::sort(out.begin(), out.end(),
            [](const StretchRun& l, const StretchRun& r) { return l.from < r.from; });
  return out;
}

// Draws a stretch of ring points around the screen point (cx, cy) in the
// drawing colour and line thickness; a thick point is widened across the
// curve. Only the points that can reach the clip are visited.
void DrawCurve(const Stretch& s, int32_t cx, int32_t cy) {
  const detail::GraphState& g = detail::Graph();
  detail::PixelWriter out(g.color, false);
  const bool thick = g.line.thickness == kThickWidth;
  const detail::ClipRect& clip = out.Clip();
  const int64_t reach = thick ? 1 : 0;
  const int64_t x0 = int64_t{clip.x0} - cx - reach, y0 = int64_t{clip.y0} - cy - reach;
  const int64_t x1 = int64_t{clip.x1} - cx + reach, y1 = int64_t{clip.y1} - cy + reach;
  if (s.ring.Encloses(x0, y0, x1, y1)) return;
  const size_t n = s.count;
  for (const StretchRun& run : RunsOf(s, x0, y0, x1, y1)) {
    if (!run.inside) continue;
    for (size_t i = run.from; i <= run.to; ++i) {
      const RingPoint p = s.At(i);
      out.Put(cx + p.dx, cy + p.dy);
      if (!thick) continue;
      const RingPoint a = s.At(i == 0 ? 0 : i - 1);
      const RingPoint b = s.At(i + 1 < n ? i + 1 : n - 1);
      if (std::abs(b.dx - a.dx) >= std::abs(b.dy - a.dy)) {
        out.Put(cx + p.dx, cy + p.dy - 1);
        out.Put(cx + p.dx, cy + p.dy + 1);
      } else {
        out.Put(cx + p.dx - 1, cy + p.dy);
        out.Put(cx + p.dx + 1, cy + p.dy);
      }
    }
  }
}

// Calls draw(page, colour) with the active page and the pixel the writer sets
// there, as uint8_t or uint32_t, so that one walk serves both kinds of frame;
// false when the writer flips pixels or there is no page.
template <typename Draw>
bool WithStorePage(const detail::PixelWriter& out, Draw&& draw) {
  if (uint8_t* page = out.StorePage()) {
    draw(page, out.Color());
    return true;
  }
  if (uint32_t* page = out.RgbStorePage()) {
    draw(page, out.RgbColor());
    return true;
  }
  return false;
}

// Whether an ellipse with both radii above 0, drawn with a thin line, lies
// wholly in the clip: then its ring's pixels are the four mirror images of its
// first quadrant's walk, stored straight to the page.
bool WhollyInside(const detail::ClipRect& clip, int32_t cx, int32_t cy, int32_t a, int32_t b) {
  if (detail::Graph().line.thickness == kThickWidth || a <= 0 || b <= 0) return false;
  return clip.Contains(cx - a, cy - b) && clip.Contains(cx + a, cy + b);
}

template <typename Wide, typename Pixel>
void MirroredQuadrant(Pixel* page, size_t stride, Pixel c, int32_t cx, int32_t cy, int32_t a,
                      int32_t b) {
  Pixel* centre = page + static_cast<ptrdiff_t>(cy) * static_cast<ptrdiff_t>(stride) + cx;
  detail::WalkQuadrant<Wide>(a, b, [&](int32_t x, int32_t y) {
    Pixel* up = centre - static_cast<ptrdiff_t>(y) * static_cast<ptrdiff_t>(stride);
    Pixel* down = centre + static_cast<ptrdiff_t>(y) * static_cast<ptrdiff_t>(stride);
    up[x] = c;
    up[-x] = c;
    down[x] = c;
    down[-x] = c;
  });
}

// The same walk for an ellipse the clip cuts: each of the four images is
// stored when its row and column lie in the clip (not empty).
template <typename Wide, typename Pixel>
void ClippedQuadrant(Pixel* page, size_t stride, Pixel c, const detail::ClipRect& clip, int32_t cx,
                     int32_t cy, int32_t a, int32_t b) {
  const auto width = static_cast<uint32_t>(clip.x1 - clip.x0);
  const auto height = static_cast<uint32_t>(clip.y1 - clip.y0);
  auto column_in = [&](int32_t x) { return static_cast<uint32_t>(x - clip.x0) <= width; };
  auto row_in = [&](int32_t y) { return static_cast<uint32_t>(y - clip.y0) <= height; };
  detail::WalkQuadrant<Wide>(a, b, [&](int32_t x, int32_t y) {
    const bool right = column_in(cx + x), left = column_in(cx - x);
    if (row_in(cy - y)) {
      Pixel* up = page + static_cast<size_t>(cy - y) * stride;
      if (right) up[cx + x] = c;
      if (left) up[cx - x] = c;
    }
    if (row_in(cy + y)) {
      Pixel* down = page + static_cast<size_t>(cy + y) * stride;
      if (right) down[cx + x] = c;
      if (left) down[cx - x] = c;
    }
  });
}

// How a thin ellipse is drawn from its quadrant's walk: stored straight to the
// page when it lies wholly in the clip, or walked whole and cut by the clip
// when it is clipped but no longer round than the clip, where walking all of it
// costs little. Any other (a thick line, a radius of 0, a clip far smaller than
// the ellipse) is drawn from its ring, looked at only where the clip shows it.
enum class Walk { kInside, kClipped, kRing };

Walk WalkFor(const detail::ClipRect& clip, int32_t cx, int32_t cy, int32_t a, int32_t b) {
  if (WhollyInside(clip, cx, cy, a, b)) return Walk::kInside;
  const bool narrow = a < detail::kNarrowRadius && b < detail::kNarrowRadius;
  if (detail::Graph().line.thickness == kThickWidth || a <= 0 || b <= 0 || !narrow ||
      clip.Empty() || int64_t{a} + b > int64_t{clip.x1} - clip.x0 + clip.y1 - clip.y0 + 2) {
    return Walk::kRing;
  }
  return Walk::kClipped;
}

// The thin outline of an ellipse from its quadrant's walk; false (nothing
// drawn) for one that WalkFor leaves to its ring.
bool ThinOutline(int32_t cx, int32_t cy, int32_t a, int32_t b) {
  const detail::PixelWriter out(detail::Graph().color, false);
  const detail::ClipRect& clip = out.Clip();
  const Walk walk = WalkFor(clip, cx, cy, a, b);
  if (walk == Walk::kRing) return false;
  const bool narrow = a < detail::kNarrowRadius && b < detail::kNarrowRadius;
  return WithStorePage(out, [&](auto* page, auto c) {
    if (walk == Walk::kClipped) {
      ClippedQuadrant<int64_t>(page, out.Stride(), c, clip, cx, cy, a, b);
    } else if (narrow) {
      MirroredQuadrant<int64_t>(page, out.Stride(), c, cx, cy, a, b);
    } else {
      MirroredQuadrant<detail::WideTerm>(page, out.Stride(), c, cx, cy, a, b);
    }
  });
}

// Each row of a filled ellipse from the quadrant walk, as row(dy, first, last)
// for dy = b .. 0: the row's half width is the quadrant's last x on it, as
// EllipseRowHalves finds from the ring, and the thin outline's points on it run
// from its first x to that last one. Each row is handed on as soon as the walk
// leaves it, for the row dy above the centre and its mirror below.
template <typename Wide, typename Row>
void WalkRows(int32_t a, int32_t b, Row&& row) {
  int32_t dy = b, first = 0, last = 0;
  detail::WalkQuadrant<Wide>(a, b, [&](int32_t px, int32_t py) {
    if (py != dy) {
      row(dy, first, last);
      dy = py;
      first = px;
    }
    last = px;
  });
  row(dy, first, last);
}

// A filled ellipse with a thin outline from its rows, as WalkFor chose; false
// (nothing drawn) for one it leaves to its ring.
bool FilledFromWalk(int32_t cx, int32_t cy, int32_t a, int32_t b) {
  const detail::PixelWriter out(detail::Graph().color, false);
  const detail::ClipRect& clip = out.Clip();
  const Walk walk = WalkFor(clip, cx, cy, a, b);
  if (walk == Walk::kRing) return false;
  return WithStorePage(out, [&](auto* page, auto c) {
    const detail::EllipseRows<std::remove_pointer_t<decltype(page)>> rows(page, out.Stride(), c);
    if (walk == Walk::kClipped) {
      WalkRows<int64_t>(a, b, [&](int32_t dy, int32_t first, int32_t last) {
        rows.ClippedRows(clip, cy - dy, cy + dy, cx, first, last);
      });
    } else if (a < detail::kNarrowRadius && b < detail::kNarrowRadius) {
      WalkRows<int64_t>(a, b, [&](int32_t dy, int32_t first, int32_t last) {
        rows.Rows(cy - dy, cy + dy, cx, first, last);
      });
    } else {
      WalkRows<detail::WideTerm>(a, b, [&](int32_t dy, int32_t first, int32_t last) {
        rows.Rows(cy - dy, cy + dy, cx, first, last);
      });
    }
  });
}

// Whether the clip, and the pixel a thick line reaches beyond it, lies so far
// inside the ellipse around (cx, cy) that nothing of its outline shows: a
// screen inside a huge circle makes no ring.
bool ClipWithin(int32_t cx, int32_t cy, int32_t a, int32_t b) {
  const detail::ClipRect clip = detail::CurrentClip();
  return detail::WellWithinEllipse(a, b, int64_t{clip.x0} - cx - 1, int64_t{clip.y0} - cy - 1,
                                   int64_t{clip.x1} - cx + 1, int64_t{clip.y1} - cy + 1);
}

void NoteArc(int16_t x, int16_t y, const Stretch& arc) {
  detail::ArcEnds& e = detail::Graph().arc;
  e = {x, y, x, y, x, y};
  if (arc.count == 0) return;
  const RingPoint front = arc.At(0), back = arc.At(arc.count - 1);
  e.xstart = detail::Wrap16(x + front.dx);
  e.ystart = detail::Wrap16(y + front.dy);
  e.xend = detail::Wrap16(x + back.dx);
  e.yend = detail::Wrap16(y + back.dy);
}

Stretch ArcOf(const detail::EllipseRingView& ring, int start, int end, int32_t xr, int32_t yr) {
  const detail::ArcSpan span = detail::ArcSpanOf(ring, xr, yr, start, end);
  return {ring, span.first, span.count};
}

void DrawArc(int16_t x, int16_t y, int start, int end, int32_t xr, int32_t yr) {
  const detail::EllipseRingView ring = RingFor(xr, yr);
  const Stretch arc = ArcOf(ring, start, end, xr, yr);
  NoteArc(x, y, arc);
  DrawCurve(arc, detail::OriginX() + x, detail::OriginY() + y);
  detail::MarkFrameChanged();
}

// A wedge: filled from the centre through the arc, then outlined.
void DrawWedge(int16_t x, int16_t y, int start, int end, int32_t xr, int32_t yr) {
  const detail::EllipseRingView ring = RingFor(xr, yr);
  const Stretch arc = ArcOf(ring, start, end, xr, yr);
  NoteArc(x, y, arc);
  const int32_t cx = detail::OriginX() + x, cy = detail::OriginY() + y;
  const bool whole = end - start >= 360 || start - end >= 360;
  const detail::ClipRect clip = detail::CurrentClip();
  // Of a run of outline points that all lie beyond one edge of the clip only
  // the ends are kept: the chord between them crosses every row the clip shows
  // on the same side as the run, as often as it does, so no span there changes.
  std::vector<detail::Vertex> outline;
  if (!whole) outline.push_back({cx, cy});
  for (const StretchRun& run : RunsOf(arc, int64_t{clip.x0} - cx, int64_t{clip.y0} - cy,
                                      int64_t{clip.x1} - cx, int64_t{clip.y1} - cy)) {
    for (size_t i = run.from; i <= run.to; i = run.inside || i == run.to ? i + 1 : run.to) {
      const RingPoint p = arc.At(i);
      outline.push_back({cx + p.dx, cy + p.dy});
    }
  }
  const detail::SpanFiller fill;
  detail::PolygonSpans(outline, clip.y0, clip.y1,
                       [&](int32_t row, int32_t xa, int32_t xb) { fill.Fill(row, xa, xb); });
  DrawCurve(arc, cx, cy);
  if (arc.count != 0) {
    const detail::GraphState& g = detail::Graph();
    detail::PixelWriter out(g.color, false);
    const RingPoint front = arc.At(0), back = arc.At(arc.count - 1);
    detail::PatternLine(out, cx, cy, cx + front.dx, cy + front.dy, 0xFFFF);
    if (!whole) detail::PatternLine(out, cx, cy, cx + back.dx, cy + back.dy, 0xFFFF);
  }
  detail::MarkFrameChanged();
}
}  // namespace

void Circle(int16_t x, int16_t y, uint16_t radius) {
  detail::RequireGraphics();
  const int32_t yr = AspectRadius(radius);
  const int32_t cx = detail::OriginX() + x, cy = detail::OriginY() + y;
  if (!ThinOutline(cx, cy, radius, yr) && !ClipWithin(cx, cy, radius, yr)) {
    const detail::EllipseRingView ring = RingFor(radius, yr);
    DrawCurve({ring, 0, ring.size()}, cx, cy);
  }
  detail::MarkFrameChanged();
}

void Arc(int16_t x, int16_t y, int16_t start, int16_t end, uint16_t radius) {
  detail::RequireGraphics();
  DrawArc(x, y, start, end, radius, AspectRadius(radius));
}

void Ellipse(int16_t x, int16_t y, int16_t start, int16_t end, uint16_t xr, uint16_t yr) {
  detail::RequireGraphics();
  DrawArc(x, y, start, end, xr, yr);
}

void FillEllipse(int16_t x, int16_t y, uint16_t xr, uint16_t yr) {
  detail::RequireGraphics();
  const int32_t cx = detail::OriginX() + x, cy = detail::OriginY() + y;
  if (FilledFromWalk(cx, cy, xr, yr)) {
    detail::MarkFrameChanged();
    return;
  }
  const detail::EllipseRingView ring = RingFor(xr, yr);
  const detail::SpanFiller fill;
  const detail::ClipRect clip = detail::CurrentClip();
  const int32_t from = std::max(-int32_t{yr}, clip.y0 - cy);
  const int32_t to = std::min(int32_t{yr}, clip.y1 - cy);
  const std::vector<int32_t> halves = ring.RowHalves(from, to);
  for (int32_t dy = from; dy <= to; ++dy) {
    const int32_t h = halves[static_cast<size_t>(dy - from)];
    if (h >= 0) fill.Fill(cy + dy, cx - h, cx + h);
  }
  DrawCurve({ring, 0, ring.size()}, cx, cy);
  detail::MarkFrameChanged();
}

void PieSlice(int16_t x, int16_t y, int16_t start, int16_t end, uint16_t radius) {
  detail::RequireGraphics();
  DrawWedge(x, y, start, end, radius, AspectRadius(radius));
}

void Sector(int16_t x, int16_t y, int16_t start, int16_t end, uint16_t xr, uint16_t yr) {
  detail::RequireGraphics();
  DrawWedge(x, y, start, end, xr, yr);
}

ArcCoords GetArcCoords() {
  detail::RequireGraphics();
  const detail::ArcEnds& e = detail::Graph().arc;
  return {e.x, e.y, e.xstart, e.ystart, e.xend, e.yend};
}

}  // namespace gfx
