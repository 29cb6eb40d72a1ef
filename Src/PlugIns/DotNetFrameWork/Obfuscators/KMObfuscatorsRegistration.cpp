#include "KMObfuscatorsRegistration.h"

#include "KMDemeanorAction.h"
#include "KMDemeanorFrames.h"
#include "KMDemeanorOptions.h"
#include "KMDotfuscatorAction.h"
#include "KMDotfuscatorFrames.h"
#include "KMDotfuscatorOptions.h"
#include "KMXenoCodeAction.h"
#include "KMXenoCodeFrames.h"
#include "KMXenoCodeOptions.h"

TKMFamilyRows ObfuscatorsFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      ExportedRow<TKMDotfuscatorAction>("DOTFUSCATORICON", PagesOf<TDotfuscatorFrame>()),
      ExportedRow<TKMDemeanorAction>("DEMEANORICON", PagesOf<TDemeanorPEFrame, TDemeanorExcludeFrame>()),
      ExportedRow<TKMXenoCodeAction>("XENOCODEICON", PagesOf<TXenoCodeFrame, TXenoCodeOptFrame>()),
  };
  Rows.Options = {
      OptionsRowOf<TKMDotfuscatorOptions, TDotfuscatorOptionsFrame>(),
      OptionsRowOf<TKMDemeanorOptions, TDemeanorOptionsFrame>(),
      OptionsRowOf<TKMXenoCodeOptions, TXenoCodeOptionsFrame>(),
  };
  return Rows;
}
