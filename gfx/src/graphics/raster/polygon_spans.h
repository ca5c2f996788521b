// Filled polygons as row spans: a pure function, drawing happens elsewhere.
//
// The polygon is closed from the last vertex to the first and may be concave or
// cross itself; a pixel is inside by the even-odd rule applied at its centre
// (x + 1/2, y + 1/2), so polygons that share an edge never both take its pixels.
// Spans come out row by row, top to bottom, left to right, only for rows
// y_min..y_max, never overlapping. Nothing is read outside `vertices`; any
// 32-bit coordinates are taken.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace gfx::detail {

struct Vertex {
  int32_t x, y;
};

// The edges that span the current row, in the order of their crossings, as
// arrays so that a step may take several edges at once. Edge i spans rows up to
// y1[i] - 1 and holds twice its crossing of the row's centre line rounded up,
// moved on from row to row by a quotient and a remainder (0 <= r < den).
struct ActiveEdges {
  int64_t* cross;
  int64_t* r;
  int64_t* step_q;
  int64_t* step_r;
  int64_t* den;
  int64_t* y1;
  size_t n = 0;
};

// Calls emit(y, x_first, x_last) for the runs of row y between the edges'
// crossings taken in pairs. A centre 2x + 1 (odd) is at or past a crossing
// exactly when it is at or past twice the crossing rounded up: pixels whose
// centre lies in [cross_i, cross_i+1) run from ceil((c - 1) / 2) to
// floor((c - 2) / 2), by shifts.
template <typename Emit>
void EmitRow(const int64_t* cross, size_t n, int64_t y, Emit& emit) {
  for (size_t i = 0; i + 1 < n; i += 2) {
    const int64_t from = cross[i] >> 1;
    const int64_t to = (cross[i + 1] >> 1) - 1;
    if (from <= to)
      emit(static_cast<int32_t>(y), static_cast<int32_t>(from), static_cast<int32_t>(to));
  }
}

// The rows between two where edges start or end: Rows(edges, y, end, emit)
// moves the edges on a row and emits it, for rows y .. end - 1, and returns the
// first row it did not emit: end, or a row whose crossings fell out of order,
// with the edges moved on to it. Every kind gives exactly the same crossings.
struct PortableSteps {
  // Moves the edges on one row; tells whether they are still in order.
  static bool Step(ActiveEdges& e) {
    int64_t before = INT64_MIN;
    bool sorted = true;
    for (size_t i = 0; i < e.n; ++i) {
      // Without a branch: whether the remainder borrows is close to random.
      const int64_t r = e.r[i] - e.step_r[i];
      const int64_t borrow = r >> 63;  // -1 when it does
      e.r[i] = r + (borrow & e.den[i]);
      e.cross[i] += e.step_q[i] - borrow;
      sorted &= before <= e.cross[i];
      before = e.cross[i];
    }
    return sorted;
  }
  template <typename Emit>
  static int64_t Rows(ActiveEdges& e, int64_t y, int64_t end, Emit& emit) {
    for (; y < end; ++y) {
      if (!Step(e)) return y;
      EmitRow(e.cross, e.n, y, emit);
    }
    return end;
  }
};

#if defined(__x86_64__)
// Up to sixteen edges held in AVX-512 lanes from row to row, for CPUs that have
// it (the caller checks): a polygon's rows mostly cross a handful of edges, so
// a row's step is a few instructions with no loop over its edges. More edges
// go the portable way.
struct Avx512Steps {
  template <typename Emit>
  [[gnu::target("avx512f")]] static int64_t Rows(ActiveEdges& e, int64_t y, int64_t end,
                                                 Emit& emit) {
    if (e.n <= 8) return RowsIn<1>(e, y, end, emit);
    if (e.n <= 16) return RowsIn<2>(e, y, end, emit);
    return PortableSteps::Rows(e, y, end, emit);
  }

 private:
  // The edges in G groups of eight lanes, 8 (G - 1) < n <= 8 G.
  template <size_t G, typename Emit>
  [[gnu::target("avx512f"), gnu::always_inline]] static inline int64_t RowsIn(ActiveEdges& e,
                                                                              int64_t y,
                                                                              int64_t end,
                                                                              Emit& emit) {
    const size_t n = e.n;
    __mmask8 lanes[G];
    __m512i step_q[G], step_r[G], den[G], cross[G], r[G];
    for (size_t g = 0; g < G; ++g) {
      const size_t left = n - 8 * g;
      lanes[g] = static_cast<__mmask8>(left >= 8 ? 0xFF : (1u << left) - 1);
      step_q[g] = _mm512_maskz_loadu_epi64(lanes[g], e.step_q + 8 * g);
      step_r[g] = _mm512_maskz_loadu_epi64(lanes[g], e.step_r + 8 * g);
      den[g] = _mm512_maskz_loadu_epi64(lanes[g], e.den + 8 * g);
      cross[g] = _mm512_maskz_loadu_epi64(lanes[g], e.cross + 8 * g);
      r[g] = _mm512_maskz_loadu_epi64(lanes[g], e.r + 8 * g);
    }
    // Each crossing but the first against the one before it: in the first
    // group lanes 0..6 moved up one, in the second the first group's last lane
    // and its own 0..6.
    const __m512i within = _mm512_set_epi64(6, 5, 4, 3, 2, 1, 0, 0);
    const __m512i across = _mm512_set_epi64(14, 13, 12, 11, 10, 9, 8, 7);
    const __m512i one = _mm512_set1_epi64(1);
    int64_t doubled[8 * G];
    for (; y < end; ++y) {
      for (size_t g = 0; g < G; ++g) {
        // Where the remainder borrows, the crossing moves on one more.
        r[g] = _mm512_sub_epi64(r[g], step_r[g]);
        const __mmask8 borrow = _mm512_cmplt_epi64_mask(r[g], _mm512_setzero_si512());
        r[g] = _mm512_mask_add_epi64(r[g], borrow, r[g], den[g]);
        cross[g] = _mm512_add_epi64(cross[g], step_q[g]);
        cross[g] = _mm512_mask_add_epi64(cross[g], borrow, cross[g], one);
      }
      __mmask8 unsorted = _mm512_mask_cmpgt_epi64_mask(
          static_cast<__mmask8>(lanes[0] & 0xFE),
          _mm512_maskz_permutexvar_epi64(0xFF, within, cross[0]), cross[0]);
      if constexpr (G == 2) {
        unsorted |= _mm512_mask_cmpgt_epi64_mask(
            lanes[1], _mm512_permutex2var_epi64(cross[0], across, cross[1]), cross[1]);
      }
      if (unsorted != 0) break;
      // Whole stores, which the row's loads are forwarded from.
      for (size_t g = 0; g < G; ++g) _mm512_storeu_si512(doubled + 8 * g, cross[g]);
      EmitRow(doubled, n, y, emit);
    }
    for (size_t g = 0; g < G; ++g) {
      _mm512_mask_storeu_epi64(e.cross + 8 * g, lanes[g], cross[g]);
      _mm512_mask_storeu_epi64(e.r + 8 * g, lanes[g], r[g]);
    }
    return y;
  }
};
#endif

// The rows of a polygon one at a time: the scan keeps the edges that span the
// row in the order of their crossings, so a row costs what crosses it. The
// per-row step is inline so that a caller's span filler inlines into it; what
// happens only where edges start or cross is not.
class PolygonRows {
 public:
  PolygonRows(std::span<const Vertex> vertices, int32_t y_min, int32_t y_max);
  PolygonRows(const PolygonRows&) = delete;
  PolygonRows& operator=(const PolygonRows&) = delete;

  // Calls emit(y, x_first, x_last) for every run of inside pixels, row by row;
  // Steps (PortableSteps or a kind the CPU has) moves the edges on between rows.
  template <class Steps = PortableSteps, typename Emit>
  void Scan(Emit&& emit);

 private:
  struct Pending {
    int32_t x0, y0, x1, y1;  // y0 < y1
  };
  struct Edge {
    int64_t cross, r, step_q, step_r, den, y1;
  };
  Edge Get(size_t i) const;
  void Set(size_t i, const Edge& v);

  // Moves the active edges on to row y_, drops those that end before it and
  // brings in those that start at it, in order; returns the first row after
  // y_ where an edge ends or starts (past the last row when none does).
  int64_t Turn();
  // Puts the active edges in the order of their crossings.
  void Sort();

  std::vector<Pending> pending_;  // by y0
  size_t next_ = 0;
  std::vector<int64_t> arrays_;  // what edges_ points into
  ActiveEdges edges_{};
  std::vector<Edge> sorting_;  // room for a sort of every edge
  // Rows in 64 bits: the last may be the largest 32-bit one.
  int64_t y_ = 0, last_ = -1;
};

inline PolygonRows::Edge PolygonRows::Get(size_t i) const {
  const ActiveEdges& e = edges_;
  return {e.cross[i], e.r[i], e.step_q[i], e.step_r[i], e.den[i], e.y1[i]};
}

inline void PolygonRows::Set(size_t i, const Edge& v) {
  ActiveEdges& e = edges_;
  e.cross[i] = v.cross;
  e.r[i] = v.r;
  e.step_q[i] = v.step_q;
  e.step_r[i] = v.step_r;
  e.den[i] = v.den;
  e.y1[i] = v.y1;
}

template <class Steps, typename Emit>
void PolygonRows::Scan(Emit&& emit) {
  // The row's centre line is y + 1/2: an edge spans it when y0 <= y < y1. The
  // set of edges changes only at the rows where one starts or ends; between
  // them each row only steps the edges on, and sorts them when they cross.
  while (y_ <= last_) {
    const int64_t end = std::min(Turn(), last_ + 1);
    EmitRow(edges_.cross, edges_.n, y_, emit);
    for (int64_t y = y_ + 1; y < end;) {
      y = Steps::Rows(edges_, y, end, emit);
      if (y == end) break;
      Sort();
      EmitRow(edges_.cross, edges_.n, y, emit);
      ++y;
    }
    y_ = end;
  }
}

// Calls emit(y, x_first, x_last) for every run of inside pixels of a row.
template <class Steps = PortableSteps, typename Emit>
void PolygonSpans(std::span<const Vertex> vertices, int32_t y_min, int32_t y_max, Emit&& emit) {
  PolygonRows rows(vertices, y_min, y_max);
  rows.template Scan<Steps>(emit);
}

}  // namespace gfx::detail
