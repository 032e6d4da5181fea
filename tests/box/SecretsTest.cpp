// Nothing of a passphrase gets out of the box unless it is asked for.

#include "tests/box/SnapshotTest.h"
#include "tests/support/Box.h"

#include <string>
#include <vector>

namespace {

// As they are in the settings, in a log, and within JSON.
const char* const kSecrets[] = {"odd\\pass/ph&ra.se*",
                                "odd\\\\pass/ph&ra.se*",
                                "quoted wpa",
                                "0123456789",
                                "acsS3cret",
                                "f00dpsk",
                                "old word here",
                                "single one",
                                "tokk",
                                "optpass",
                                "eqpass",
                                "urlpass",
                                "oldp\\\"ass",
                                "half open",
                                "nulpass"};

class SecretsTest : public SnapshotTest {
  protected:
    // A box with secrets wherever there could be any; its daemon runs.
    void takeWithDaemon(const std::string& arguments) {
        box::writeFile(folder() + "/wlan0",
                       "wifi_ssid=Kelm Net\nwifi_wpa_passphrase= odd\\pass/ph&ra.se* \n"
                       "wifi_wep_passphrase=\n\tpsk=\"quoted wpa\"\nwep_key0=0123456789\n");
        using namespace std::string_literals;
        box::writeFile(folder() + "/log",
                       "wpa: psk=f00dpsk, password: old word here\n"
                       "wpa: password='single one' token=tokk next\n"
                       "run --password optpass -x --psk=eqpass http://joe:urlpass@host/x\n"
                       "acsS3cret joins odd\\pass/ph&ra.se* with quoted wpa\npsk=\"half open\n"
                       "a\0b psk=nulpass\n"s);
        box::writeFile(
            folder() + "/watched",
            R"({ "parameter": "Device.X.WiFiConfig.WPAPassphrase", "value": "oldp\"ass", )"
            R"("notification": "2", "type": "xsd:string" })");
        take(R"(cp "$OUT/wlan0" /var/kelm/network.wlan0; cp "$OUT/log" /tmp/syslog
            cp "$OUT/watched" /tmp/.easycwmp_notif_param_value
            uci set 'easycwmp.@local[0].acs_password=acsS3cret'; uci commit
            "$PROGRAMS/kelm-trd" </dev/null >/tmp/daemon-output 2>&1 &
            ln -s "$PROGRAMS/trctl" /usr/bin/; trctl wait || { cat /tmp/daemon-output; exit 1; })",
             "--uci 'easycwmp.@local[0].acs_password' " + arguments);
    }
};

TEST_F(SecretsTest, AMaskedArchiveHoldsNoSecret) {
    takeWithDaemon("");
    for (const char* const secret : kSecrets)
        EXPECT_EQ(filesWith(secret), std::vector<std::string>()) << secret;
    EXPECT_NE(file("about").find("secrets masked\n"), std::string::npos);
    EXPECT_EQ(file("files/var/kelm/network.wlan0"),
              "wifi_ssid=Kelm Net\nwifi_wpa_passphrase= ********\nwifi_wep_passphrase=\n"
              "\tpsk=********\nwep_key0=********\n");
    EXPECT_NE(file("files/tmp/syslog").find("token=******** next\n"), std::string::npos);
    EXPECT_NE(file("files/tmp/syslog").find("******** joins ******** with ********\n"),
              std::string::npos);
    const std::string tree = file("tree.json");
    EXPECT_NE(tree.find(R"(WiFiConfig.WPAPassphrase": "********",)"), std::string::npos) << tree;
    EXPECT_NE(tree.find(R"(psk=********",)"), std::string::npos) << tree;
}

TEST_F(SecretsTest, AnArchiveHoldsSecretsOnRequest) {
    takeWithDaemon("--with-secrets");
    for (const char* const secret : kSecrets)
        EXPECT_NE(filesWith(secret), std::vector<std::string>()) << secret;
    EXPECT_NE(file("about").find("secrets in-clear\n"), std::string::npos);
}

}  // namespace
