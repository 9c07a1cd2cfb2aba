// The stages of RFILE and what they hand each other: the mesh, the active
// dimensions and the active-connection extraction, the plot files, the
// sources and the initial conditions.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/banner.h"
#include "common/mesh_layout.h"
#include "common/run_state.h"

namespace mirtal::rfile {

// Element numbers by name, the first element of a name winning, as every
// name search of the mesh, source and initial-condition files wants. Built
// once the element block is in, so each search is one hash lookup.
class ElementIndex {
 public:
  void build(const CharTable& names, int64_t count);
  // 0 when no element has this name (compared over the table's name width).
  int find(std::string_view name) const;

 private:
  std::unordered_map<std::string_view, int> first_;
};

struct Work {
  RecordFile* mesh = nullptr;  // MESH, or MINC after the mesh maker's secondary mesh
  NameLayout layout = NameLayout::plain;
  // Columns 1-5 of the last label record read, which the INCON format
  // message names.
  std::string label;
  bool index_missing = false;  // the connection block ended with a blank record
  ElementIndex elements;
};

// Boundary concentrations that vary from element to element (BoundB "V..."):
// the run keeps one boundary code per element in IBOUND.
inline bool variable_boundaries(const RunState& rs) {
  return !rs.trc.BoundB.empty() && rs.trc.BoundB[0] == 'V';
}

// The first five characters of a name (the end and marker tests look at these only).
inline std::string_view head5(std::string_view s) { return s.substr(0, 5); }

// The simulation is skipped: the message on the listing, and the line
// standard error will get, which says which dimension record to raise when
// `capacity` names one.
template <class... A>
void skip_simulation(RunState& rs, std::string_view capacity, const Format& message,
                     const A&... a) {
  rs.skip_reason = stop_message(list_records(rs, message, a...), raise_capacity(capacity));
  rs.ISKIP += 1;
}

// Element and connection blocks with their index (the tables, NEL, NEL_a,
// NELST, NCON and the direction counts). False after a capacity error.
bool read_mesh(RunState& rs, Work& w);
// The element numbers of every connection by name, written after the marker.
void complete_index(RunState& rs, Work& w);

// The keep tables of the extraction and CONN_act with its label.
void prepare_active(RunState& rs);
// NACTDI and NACTD2 from the direction counts, and their box.
void active_dimensions(RunState& rs);
// CONN_act with the connections that touch an active element; ends the run.
[[noreturn]] void extract_active(RunState& rs);

// Plot_coord, Plot_PSdat and one file per tracer.
void open_plot_files(RunState& rs);
void check_hoog_work_space(RunState& rs);
// False after a capacity error.
bool read_gener(RunState& rs, Work& w);
bool read_incon(RunState& rs, Work& w);

// An element-number list read or written as one sequence of its index
// layout, in parts that each fill whole records (80 values are five records
// of (16I5) and eight of (10I8)), so that a long list needs no item list of
// its size; an empty list is still one (blank) record. `transfer` reads or
// writes one part.
template <class List, class Transfer>
void by_whole_records(List& list, Transfer transfer) {
  constexpr size_t kPart = 80;
  const std::span all(list);
  if (all.empty()) transfer(all);
  for (size_t i = 0; i < all.size(); i += kPart)
    transfer(all.subspan(i, std::min(kPart, all.size() - i)));
}

}  // namespace mirtal::rfile
