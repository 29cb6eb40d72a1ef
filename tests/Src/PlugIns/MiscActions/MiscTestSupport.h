#pragma once
// A project in a temporary folder with a recording log, for the tests of
// the misc actions.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KMLog.h"
#include "KMProject.h"
#include "KMServices.h"
#include "KMTestSupport.h"
#include "RtlDateTime.h"
#include "RtlFiles.h"

// A recording log that also tells a test about each message as it comes.
class TWatchedLog : public TKMRecordingLog {
public:
  void Message(const std::string& Text, TStatusTag Status, bool Detail) override {
    TKMRecordingLog::Message(Text, Status, Detail);
    if (OnMessage) OnMessage(Text);
  }
  std::function<void(const std::string&)> OnMessage;
};

// A child action that counts its runs and answers Ok.
class TCountingChild : public TKMAction {
  KM_DECLARE_ACTION(TCountingChild, "test.counting.child")
  bool Execute() override {
    ++Runs;
    return Ok;
  }
  int Runs = 0;
  bool Ok = true;
};

class TMiscFixture : public ::testing::Test {
protected:
  TMiscFixture() { Project.Context().Log = &Log; }
  ~TMiscFixture() override {
    if (FRegistered) ActionService().Clear();
  }

  // Lets projects load actions of class T.
  template <class T> void Register() {
    ActionService().RegisterAction("Tests", ActionClassOf<T>(), "");
    FRegistered = true;
  }

  // An action of the project, with its identity in the value store.
  template <class T> T& Add(const std::string& Id = "action") {
    auto& Action = static_cast<T&>(Project.AddAction(NewAction<T>()));
    Action.SetObjectId(Id);
    return Action;
  }
  // A child of Container that counts its runs.
  TCountingChild& AddChild(TKMAction& Container) {
    Container.Children().push_back(NewAction<TCountingChild>());
    Container.Children().back()->SetContext(&Project.Context());
    return static_cast<TCountingChild&>(*Container.Children().back());
  }
  TKMProjectRunner::TResult RunProject() {
    TKMProjectRunner Runner(Project);
    return Runner.Run();
  }
  // A file of the temporary folder with its modification time.
  std::string FileAt(const std::string& Name, TDateTime Time, const std::string& Text = "x") {
    const std::string Path = Dir.Write(Name, Text);
    EXPECT_TRUE(FileSetDateTime(Path, Time)) << Path;
    return Path;
  }
  bool Logged(const std::string& Text) const { return Log.Contains(Text); }
  std::vector<std::string> Errors() const { return Log.Messages(stError); }

  TTempFolder Dir;
  TWatchedLog Log;
  TKMProject Project;

private:
  bool FRegistered = false;
};
