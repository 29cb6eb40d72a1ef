#include "KMPackageTable.h"

#include <algorithm>

void RegisterRowActions(const std::vector<TKMActionRow>& Rows) {
  for (const TKMActionRow& Row : Rows)
    if (Row.Registered) ActionService().RegisterAction(Row.Category, Row.Class, Row.Icon);
}

void RegisterRowPages(const std::vector<TKMActionRow>& Rows) {
  std::vector<const TKMActionRow*> Ordered;
  for (const TKMActionRow& Row : Rows)
    if (Row.Registered) Ordered.push_back(&Row);
  std::stable_sort(Ordered.begin(), Ordered.end(),
                   [](const TKMActionRow* A, const TKMActionRow* B) { return A->PageOrder < B->PageOrder; });
  for (const TKMActionRow* Row : Ordered) ActionService().RegisterPropertyPages(Row->Class, Row->Pages);
}

void RegisterRowsWithPages(IPackageLoadContext& Context, const std::vector<TKMActionRow>& Rows) {
  for (const TKMActionRow& Row : Rows) {
    if (!Row.Registered) continue;
    ActionService().RegisterAction(Row.Category, Row.Class, Row.Icon);
    if (Context.HasUserInterface()) ActionService().RegisterPropertyPages(Row.Class, Row.Pages);
  }
}

TKMClassTable ClassTableOf(const std::vector<TKMActionRow>& Rows, std::vector<TKMOptionsClass> Options) {
  TKMClassTable Table;
  for (const TKMActionRow& Row : Rows) {
    Table.Actions.push_back(Row.Class);
    if (!Row.Icon.empty()) Table.ActionIcons.emplace_back(Row.Class.ClassName, Row.Icon);
    if (!Row.Registered && !Row.Pages.empty()) Table.Pages.emplace_back(Row.Class.ClassName, Row.Pages);
  }
  Table.Options = std::move(Options);
  return Table;
}
