#include "KMDotNetSNFrames.h"

namespace {
const char* const AssemblyFilter = "Assembly (*.dll, *.exe)|*.dll;*.exe";
const char* const KeyFileFilter = "Key File (*.snk)|*.snk";
const char* const CSVFilter = "CSV Files (*.csv)|*.csv";
} // namespace

TSNGenerateKeyPairFrame::TSNGenerateKeyPairFrame() {
  Bindings({Bind(txtFile, &TSNGenerateKeyPair::FOutputFile)});
  txtFile.OnButtonClick = [this](TObject&) {
    const std::string Start = ExpandedText(txtFile);
    OpenDialog1.SetFilter(KeyFileFilter);
    BrowseFrom(txtFile, OpenDialog1, Start.empty() ? "keypair.snk" : Start);
  };
}

bool TSNGenerateKeyPairFrame::Validate() {
  return !txtFile.Text().empty() || Refuse("Output file cannot be blank");
}

TSNVerifySNFrame::TSNVerifySNFrame() {
  lblMain.SetCaption("Options");
  lblAssembly.SetCaption("Assembly");
  chkForce.SetCaption("Force");
  chkReverseAction.SetCaption("Fail if valid strong name");
  Bindings({
      Bind(txtAssembly, &TSNVerifyAssembly::FAssembly),
      Bind(chkForce, &TSNVerifyAssembly::FForce),
      Bind(chkReverseAction, &TSNVerifyAssembly::FFailIfValid),
  });
  BrowseButton(txtAssembly, {AssemblyFilter});
}

TSNInstallKeyPairFrame::TSNInstallKeyPairFrame() {
  lblMain.SetCaption("Options");
  lblKeyfile.SetCaption("Key file:");
  lblContainer.SetCaption("Container:");
  Bindings({
      Bind(txtKeyfile, &TSNInstallKeyPair::FKeyFile),
      Bind(txtContainerFile, &TSNInstallKeyPair::FContainerFile),
  });
  BrowseButton(txtKeyfile, {KeyFileFilter});
}

TSNExtractKeyFrame::TSNExtractKeyFrame() {
  lblMain.SetCaption("Input file");
  lblOutput.SetCaption("Output");
  rbInputKeyFile.SetCaption("Extract the public key from a key file");
  rbInputAssembly.SetCaption("Extract the public key from an assembly");
  rbInputContainer.SetCaption("Extract the public key from a container");
  rbOutputKeyfile.SetCaption("Output to key file");
  rbOutputCSV.SetCaption("Output to CSV");
  rbOutputClipboard.SetCaption("Output to clipboard as CSV");
  Bindings({
      BindRadios(&TSNExtractPublicKey::FExtractFromType, {{rbInputKeyFile, extractFromKeyFile},
                                                          {rbInputAssembly, extractFromAssembly},
                                                          {rbInputContainer, extractFromContainer}}),
      BindRadios(&TSNExtractPublicKey::FExtractToType, {{rbOutputKeyfile, extractToKeyFile},
                                                        {rbOutputCSV, extractToCSV},
                                                        {rbOutputClipboard, extractToClipboard}}),
      Bind(txtAssembly, &TSNExtractPublicKey::FFromAssembly),
      Bind(txtInputKeyfile, &TSNExtractPublicKey::FFromKeyFile),
      Bind(txtContainer, &TSNExtractPublicKey::FFromContainer),
      Bind(txtOutputKeyFile, &TSNExtractPublicKey::FToKeyFile),
      Bind(txtCSV, &TSNExtractPublicKey::FToCSV),
  });
  BrowseButton(txtInputKeyfile, {KeyFileFilter});
  BrowseButton(txtAssembly, {AssemblyFilter});
  BrowseButton(txtOutputKeyFile, {KeyFileFilter});
  BrowseButton(txtCSV, {CSVFilter});
}

TSNResignFrame::TSNResignFrame() {
  lblMain.SetCaption("Assembly");
  lblKey.SetCaption("Key");
  rbKeyFile.SetCaption("Key file");
  rbContainer.SetCaption("Container");
  Bindings({
      Bind(rbContainer, rbKeyFile, &TSNResignAssembly::FUseKeyFile),
      Bind(txtAssembly, &TSNResignAssembly::FAssembly),
      Bind(txtKeyfile, &TSNResignAssembly::FKeyFile),
      Bind(txtContainer, &TSNResignAssembly::FContainer),
  });
  BrowseButton(txtAssembly, {AssemblyFilter});
  BrowseButton(txtKeyfile, {KeyFileFilter});
}
