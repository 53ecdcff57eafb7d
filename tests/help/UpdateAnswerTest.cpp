#include "help/UpdateAnswer.h"
#include "startup/LabelsFile.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>

namespace {

using update::Version;

constexpr Version kInstalled{0, 8, 20};
const QString kServer = QStringLiteral("https://update.ovrel.org");
const CUILabels kLabels = ParseLabels(ShippedResource("locale.txt")).labels;

// What the page says, or the failure's description, for an answer that came
// back with `status`.
QString Shown(const char* status, std::string_view body)
{
    const auto outcome = update::Outcome(kLabels, QString::fromLatin1(status), body, kInstalled, kServer);
    if (const auto* unreadable = std::get_if<update::Unreadable>(&outcome))
        return QStringLiteral("failure: ") + unreadable->reason;
    return std::get<QString>(outcome);
}

TEST(UpdateAnswer, VersionsCompareByTheirWeightedValue)
{
    const struct {
        Version latest;
        bool newer;
    } rows[] = {
        {{0, 8, 21}, true},   {{0, 9, 0}, true},     {{1, 0, 0}, true},    {{0, 8, 20}, false},
        {{0, 8, 19}, false},  {{0, 7, 99}, false},
        // Parts overlap: 0.9.0 beats 0.8.99, and a revision of 100 or more
        // spills into the minor weight.
        {{0, 8, 99}, true},   {{0, 7, 120}, false},  {{0, 7, 121}, true},  {{0, 0, 820}, false},
        {{0, 0, 821}, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(update::IsNewer(row.latest, kInstalled), row.newer) << update::VersionText(row.latest).toStdString();
    EXPECT_TRUE(update::IsNewer({0, 9, 0}, {0, 8, 99}));
}

TEST(UpdateAnswer, TheAnswerIsAVersionOfThreeWholeNumbersAndADownloadIdentifier)
{
    const QString newer = QStringLiteral(
        "<B><font color=\"#990000\">A new Version is available!</font></B><br><a href=\""
        "https://update.ovrel.org/stavel/download.asp?id=%1\">Click Here</a> to download the new Version (%2)");
    const QString upToDate = QStringLiteral("<B><font color=\"#009900\">Your version is Updated!</font></B>");
    const QString unread = QStringLiteral("failure: The update server's answer could not be read: ");
    const QString tooFew = unread + "its version does not have three numbers.";
    const QString notWhole = unread + "its version is not made of whole numbers.";
    const QString oneLine = unread + "it has fewer than two lines.";
    const struct {
        std::string_view body;
        QString shown;
    } rows[] = {
        {"0.8.7\r\nold\r\nfurther lines\r\nare ignored", upToDate},
        // Spaces around the parts, leading zeros, a bare LF, a byte order mark.
        {"\xEF\xBB\xBF 0 . 09 . 005 \nid", newer.arg("id", "0.9.5")},
        // A fourth part is not looked at; a line break alone leaves the identifier empty.
        {"1.0.0.beta\r\n", newer.arg("", "1.0.0")},
        {"\r\nid", tooFew},
        {"0.9.\r\nid", tooFew},
        {"0..9\r\nid", notWhole},
        {"v0.9.3\r\nid", notWhole},
        {"0.9.-3\r\nid", notWhole},
        {"0.9.3e2\r\nid", notWhole},
        {"1234567890.0.0\r\nid", notWhole},
        {"", oneLine},
        // The identifier is percent-encoded whole, so it cannot end the
        // attribute or change the address it is part of.
        {"9.0.0\r\n\"><script>alert(1)</script>&x=1 #", newer.arg("%22%3E%3Cscript%3Ealert%281%29%3C%2Fscript%3E%26x%3D1%20%23",
                                                                  "9.0.0")},
        {"9.0.0\r\n\xC3\xA9t\xC3\xA9", newer.arg("%C3%A9t%C3%A9", "9.0.0")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Shown("OK", row.body), row.shown) << row.body;
}

TEST(UpdateAnswer, OnlyAStatusTextEndingInOkReadsTheAnswer)
{
    const auto error = [](const char* status) {
        return QStringLiteral("<B><font color=\"#990000\">An error occured while getting update info from internet:%1"
                              "<br>Be sure to be connected to the Internet and retry</font></B>")
            .arg(QString::fromLatin1(status));
    };
    const std::string_view upToDate = "0.8.20\r\nid";
    for (const char* status : {"Not Found", "Ok", "OK ", "", "Internal Server Error"}) {
        EXPECT_EQ(Shown(status, upToDate), error(status)) << status;
        EXPECT_EQ(Shown(status, "not an answer"), error(status)) << status;
    }
    // Whatever comes before "OK": a whole status line reads the answer too.
    for (const char* status : {"OK", "HTTP/1.1 200 OK"})
        EXPECT_EQ(Shown(status, upToDate), "<B><font color=\"#009900\">Your version is Updated!</font></B>") << status;
}

TEST(UpdateAnswer, DownloadsAreOfferedByTheServerOfTheUpdateAddress)
{
    const std::pair<const char*, const char*> rows[] = {
        {"https://update.ovrel.org/stavel/autoupdate.asp", "https://update.ovrel.org"},
        {"http://127.0.0.1:8080/stavel/autoupdate.asp?x=1#top", "http://127.0.0.1:8080"},
        {"https://user:secret@mirror.example.com/b3d/stavel/autoupdate.asp", "https://mirror.example.com"},
        {"autoupdate.asp", ""},
        {"", ""},
    };
    for (const auto& [link, server] : rows)
        EXPECT_EQ(update::ServerAddress(QUrl(QString::fromLatin1(link))), QString::fromLatin1(server)) << link;
}

}  // namespace
