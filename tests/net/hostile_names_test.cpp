// An adapter whose name would colour the terminal and is no UTF-8, as Linux
// allows: the real tolvane-cli, run in the namespace that holds it, writes
// the name escaped and repaired, and its JSON stays valid UTF-8 JSON. The
// adapter stays down, so nothing is sent.

#include <sstream>
#include <string>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "support/scratch_netns.h"
#include "support/testlan.h"
#include "tests/common/subprocess.h"
#include "text/utf8.h"

namespace {

const char kHostileName[] = "e\x1b[31m\xff";

class HostileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TESTLAN_REQUIRE_ROOT();
    m_ns = std::make_unique<scratch::ScratchNetns>("hostile");
    ASSERT_TRUE(m_ns->ok()) << m_ns->error();
    ASSERT_TRUE(m_ns->Ip("link add d0 type bridge")) << m_ns->error();
    ASSERT_TRUE(m_ns->Ip(std::string("link set dev d0 name ") + kHostileName)) << m_ns->error();
    ASSERT_TRUE(m_ns->Ip(std::string("addr add 198.18.7.1/24 dev ") + kHostileName)) << m_ns->error();
  }

  // stdout of `tolvane-cli adapters <options>` in the namespace (its stderr stays empty).
  std::string Adapters(const std::string& options) {
    std::vector<std::string> argv = {"ip", "netns", "exec", m_ns->Name(), TOLVANE_CLI, "adapters"};
    if (!options.empty()) argv.push_back(options);
    const subprocess::Result run = subprocess::Run(argv, {.timeout = std::chrono::seconds(30), .env = {}});
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
  }

  std::unique_ptr<scratch::ScratchNetns> m_ns;
};

TEST_F(HostileNamesTest, TextAndCsvWriteNoEscapeByte) {
  for (const std::string options : {"", "--csv"}) {
    SCOPED_TRACE("adapters " + options);
    const std::string out = Adapters(options);
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_TRUE(Utf8Valid(out)) << out;
    EXPECT_NE(out.find("e\\x1b[31m?"), std::string::npos) << out;
  }
}

TEST_F(HostileNamesTest, JsonIsValidUtf8Json) {
  const std::string out = Adapters("--json");
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  ASSERT_TRUE(Utf8Valid(out)) << out;
  bool found = false;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << ": " << line;
    // JSON's escape brings the ESC back to a reader that asks for it; the stray byte is gone.
    found = found || document.object()["name"].toString() == QString::fromUtf8("e\x1b[31m?");
  }
  EXPECT_TRUE(found) << out;
}

}  // namespace
