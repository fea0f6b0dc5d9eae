#pragma once

#include <optional>

#include "window/baud_planner_model.h"
#include "window/components.h"

// One channel's planner as the main window keeps it: its view while it is
// open, and what outlives a refresh of it.
struct ChannelPlanner {
  ui::PlannerView* View = nullptr;
  // What the view shows, kept between refreshes: a pick reads its cells,
  // a tooltip its checks.
  BaudPlanner Model;
  // The user's column in each table, kept through refreshes; "晶振" opens on
  // the box's rate.
  int RatesColumn = kRateColumn;
  std::optional<int> CrystalsColumn;
  int Page = kRatesTable;  // the view's page in view
};
