// lib
#include "controller/Communic.h"

// Std
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary directory with a settings path inside it. TearDown deletes the
// directory together with whatever the test wrote there.
class CommunicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A name of its own: the same test may run in another build tree at the same time.
        dir =
            fs::temp_directory_path() / ("communic-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        path = dir / "config.str";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes the bytes unchanged in binary mode, replacing any earlier file at path.
    void writeFile(const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    fs::path dir;
    fs::path path;
};

// A full 31-byte record whose unset bytes hold 0xEE. The address text fills bytes 3..17 and byte
// 18 ends it, inside a 20-byte field at 3..22. The port is the four bytes at 23, least significant
// first: 0x39 + 0x30×256 = 12345. The time-out is the four bytes at 27: 0xF4 + 0x01×256 = 500.
std::vector<std::uint8_t> SampleRecord()
{
    std::vector<std::uint8_t> bytes(31, 0xEE);
    bytes[0] = 0; // serial
    bytes[1] = 7; // COM7
    bytes[2] = 42; // flag, carried
    const std::string address = "192.168.001.010";
    std::copy(address.begin(), address.end(), bytes.begin() + 3);
    bytes[18] = 0;
    bytes[23] = 0x39;
    bytes[24] = 0x30;
    bytes[25] = 0;
    bytes[26] = 0; // 12345
    bytes[27] = 0xF4;
    bytes[28] = 0x01;
    bytes[29] = 0;
    bytes[30] = 0; // 500
    return bytes;
}

TEST_F(CommunicTest, AMissingOrShortFileGivesTheDefaultsOfAllSixFields)
{
    // First pass: no file at all. Second pass: the sample cut to 30 bytes, one short of a record.
    // Both passes must load nothing and fall back to the same defaults.
    for (const bool present : {false, true}) {
        if (present) {
            auto bytes = SampleRecord();
            bytes.resize(30);
            writeFile(bytes);
        }
        Communic record;
        // Every byte is set to 0x55, so each default checked below must have been written, not
        // left over from the record.
        record.bytes.fill(0x55);
        const bool loaded = LoadLinkSettings(record, path);
        EXPECT_FALSE(loaded);
        const LinkTarget target = ApplyLinkSettings(record, loaded);
        EXPECT_TRUE(record.usesUdp());
        EXPECT_EQ(record.comPort(), 1);
        EXPECT_EQ(record.bytes[2], 1);
        EXPECT_EQ(record.addressText(), "169.254.016.001");
        EXPECT_EQ(record.bytes[3 + 16], 0) << "the address field holds the default text alone";
        // 1000 is 0x3E8, so its low byte 0xE8 sits at 27, just past the four port bytes 23..26.
        EXPECT_EQ(record.bytes[23 + 4], 0xE8) << "the field after it is the time-out";
        EXPECT_EQ(record.port(), 11990);
        EXPECT_EQ(record.timeout(), 1000);
        EXPECT_TRUE(target.udp);
        EXPECT_EQ(target.serialPortName, "COM1");
        EXPECT_EQ(target.port, 11990);
        // Only the pass without a file can show this: after loading and applying, the file must
        // still be absent.
        EXPECT_FALSE(fs::exists(path) && !present) << "the defaults are not written";
    }
}

TEST_F(CommunicTest, AWholeRecordIsApplied)
{
    writeFile(SampleRecord());
    Communic record;
    ASSERT_TRUE(LoadLinkSettings(record, path));
    // true says the record came from the file. Byte 0 being 0 selects the serial link, so
    // target.udp is false and the port name comes from byte 1, giving COM7.
    const LinkTarget target = ApplyLinkSettings(record, true);
    EXPECT_FALSE(target.udp);
    EXPECT_EQ(target.serialPortName, "COM7");
    EXPECT_EQ(target.host, "192.168.001.010");
    EXPECT_EQ(target.port, 12345);
    EXPECT_EQ(record.timeout(), 500);
}

TEST_F(CommunicTest, AnAddressFillsTheWholeFieldWithZerosAfterIt)
{
    Communic record;
    SetDefaultLinkSettings(record);
    // Twenty-five characters are cut to the 20 of the field. The shorter text set next must then
    // clear the 12 characters left over from the longer one, and the check below confirms that
    // bytes 8..19 of the field are zero.
    record.setAddressText(std::string(25, '1'));
    EXPECT_EQ(record.addressText(), std::string(20, '1')) << "at most 20 characters";
    record.setAddressText("10.1.2.3");
    EXPECT_EQ(record.addressText(), "10.1.2.3") << "nothing of the longer one remains";
    const auto field = record.bytes.begin() + layout::linksettings::kAddress;
    EXPECT_TRUE(std::all_of(field + 8, field + layout::linksettings::kAddressSize,
                            [](std::uint8_t b) { return b == 0; }));
}

TEST(StoredAddressText, EveryGroupGetsThreeDigits)
{
    // Each dotted group is padded to three digits, and spaces after the digits of a group are
    // dropped. Five groups, a group longer than three digits, a value over 255 or empty groups
    // give nullopt.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"127.0.0.1", "127.000.000.001"},
        {"169.254.016.001", "169.254.016.001"},
        {"127.0  .0  .1  ", "127.000.000.001"},
        {"255.255.255.255", "255.255.255.255"},
        {"127.0.0.116.001", std::nullopt},
        {"10.1.2.3000.001", std::nullopt},
        {"256.0.0.1", std::nullopt},
        {"...", std::nullopt},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(StoredAddressText(typed), stored) << typed;
}

TEST(ParseDecimalAddress, EveryGroupIsDecimal)
{
    using Address = std::array<std::uint8_t, 4>;
    // Leading zeros never make a group octal, and spaces before the digits of a group are allowed.
    // A fourth digit, a missing, extra or empty group, a letter or a value over 255 fails.
    const struct {
        const char* text;
        std::optional<Address> expected;
    } cases[] = {
        {"169.254.016.001", Address{169, 254, 16, 1}},
        {"192.168.008.009", Address{192, 168, 8, 9}}, // 08 and 09 are not octal
        {"127.0.0.1", Address{127, 0, 0, 1}},
        {"010.  1.000.255", Address{10, 1, 0, 255}},
        {"256.000.000.001", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2..4", std::nullopt},
        {"1.2.3.x", std::nullopt},
        {"0001.2.3.4", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimalAddress(c.text), c.expected) << c.text;
}

} // namespace
