#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KMAction.h"
#include "KMProjectObjects.h"

// How deep container actions may nest in a project file.
constexpr int KMMaxActionDepth = 100;

// A project: its variables and its actions in order. It owns the actions and
// gives them its run context.
class TKMProject {
public:
  TKMProject();
  ~TKMProject();

  // Raises Exception naming the file and place on any error.
  void LoadFromFile(const std::string& FileName);
  void LoadFromText(const std::string& Text, const std::string& SourceName);
  void SaveToFile(const std::string& FileName) const;
  std::string SaveToText() const;

  std::string FileName() const { return FFileName; }
  TKMRunContext& Context() { return FContext; }
  TKMVariables& Variables() { return FContext.Variables; }
  std::vector<std::unique_ptr<TKMAction>>& Actions() { return FActions; }
  TKMAction& AddAction(std::unique_ptr<TKMAction> Action);
  TKMProjectObjects& Objects() { return FObjects; }
  TKMProjectValueStore& ValueStore() { return FValueStore; }

private:
  void LoadText(const std::string& Text, const std::string& SourceName, const std::string& BaseFolder);
  std::string FFileName;
  TKMProjectObjects FObjects;
  TKMProjectValueStore FValueStore;
  TKMRunContext FContext;
  std::vector<std::unique_ptr<TKMAction>> FActions;
};

// Runs a project's actions in order: validation, then execution, stopping
// at the first failure. A container whose AfterChildActions raises fails
// with the exception's message.
class TKMProjectRunner {
public:
  struct TResult {
    int Succeeded = 0;
    int Failed = 0;
    int Skipped = 0;
    bool Aborted = false;
    bool Ok() const { return Failed == 0 && !Aborted; }
  };

  explicit TKMProjectRunner(TKMProject& Project) : FProject(Project) {}
  TResult Run();
  // From another thread: aborts the running action when it can be aborted.
  // Answers false when the running action cannot be aborted.
  bool Terminate();

private:
  bool RunAction(TKMAction& Action, TResult& Result);
  bool AfterChildren(TKMAction& Action, bool Succeeded);
  TKMProject& FProject;
  std::atomic<TKMAction*> FCurrent{nullptr};
  std::atomic<bool> FAbort{false};
};
