/*
 * Finds file sets by name in the project object service, either by a plain lookup or through a
 * scope object that releases in its destructor what its constructor acquired.
 */
#include "KMFileSetScope.h"

#include "KMProjectObjects.h"

IFileSetObject* FindFileSet(IProjectObjectService* Service, const std::string& Name) {
  return Service ? dynamic_cast<IFileSetObject*>(Service->FindObject(Name, FileSetObjectKind)) : nullptr;
}

TKMFileSetScope::TKMFileSetScope(IProjectObjectService* Service, const std::string& Name) : FService(Service) {
  if (!FService) return;
  FObject = FService->AcquireObject(Name, FileSetObjectKind);
  FFileSet = dynamic_cast<IFileSetObject*>(FObject);
}

TKMFileSetScope::~TKMFileSetScope() {
  if (FObject) FService->ReleaseObject(FObject);
}
