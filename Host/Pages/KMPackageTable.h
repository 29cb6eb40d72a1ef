#pragma once
// A package's registration table: one row per action class, from which the
// package's KMRegister and its exported class table are both made, so that
// a new action or page is one row. It lives with the pages because its rows carry them.

#include <string>
#include <vector>

#include "KMPages.h"
#include "KMServices.h"

struct TKMActionRow {
  std::string Category;              // the toolbox category of a registered row
  TKMActionClass Class;
  std::string Icon;                  // the icon resource; empty for none
  std::vector<TKMPageClass> Pages;   // in tab order
  bool Registered = true;            // false: only exported
  int PageOrder = 0;                 // page lists go to the host in this order, then in row order
};

template <class TAction>
TKMActionRow RegisteredRow(std::string Category, std::string Icon, std::vector<TKMPageClass> Pages = {},
                           int PageOrder = 0) {
  return {std::move(Category), ActionClassOf<TAction>(), std::move(Icon), std::move(Pages), true, PageOrder};
}

template <class TAction> TKMActionRow ExportedRow(std::string Icon = {}, std::vector<TKMPageClass> Pages = {}) {
  return {std::string(), ActionClassOf<TAction>(), std::move(Icon), std::move(Pages), false, 0};
}

template <class... TPages> std::vector<TKMPageClass> PagesOf() { return {PageClassOf<TPages>()...}; }

// The registered rows' actions, in row order.
void RegisterRowActions(const std::vector<TKMActionRow>& Rows);
// The registered rows' page lists (every such row, even one without pages).
void RegisterRowPages(const std::vector<TKMActionRow>& Rows);
// Each registered row's action followed by its pages when the context,
// asked once per row, has a user interface.
void RegisterRowsWithPages(IPackageLoadContext& Context, const std::vector<TKMActionRow>& Rows);
// The exported class table: every row's class in row order with its icon,
// and the pages of the rows that are only exported.
TKMClassTable ClassTableOf(const std::vector<TKMActionRow>& Rows, std::vector<TKMOptionsClass> Options = {});
