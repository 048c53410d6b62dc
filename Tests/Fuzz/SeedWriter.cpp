// Writes the starting inputs of every fuzz target from the test fixtures' builders:
//   FuzzSeeds OUTPUT_FOLDER   makes OUTPUT_FOLDER/<target>/<name> for each target.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Tests/Runtime/Serialize/SerializedFileFixtures.h"
#include "Tests/Support/ArchiveWriter.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/TypeTreeBytes.h"
#include "Tests/Support/Video/MovieWriter.h"

namespace
{
using orvan::test::Bytes;
namespace fs = std::filesystem;

// Creates missing parent folders as well, so callers can name a target folder that does not exist
// yet. Writing a name again replaces the earlier file, which lets the tool run repeatedly into one
// output folder.
void Put(const fs::path& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The whole literal without its terminator: the texts below hold zero bytes.
template<size_t N>
Bytes Text(const char (&text)[N])
{
    // N counts the terminator that the compiler appends, so Text("a\0b") has N = 4 and yields
    // three bytes. Taking the length from the array type keeps embedded zero bytes, where a strlen
    // would stop at the first one.
    return Bytes(text, text + N - 1);
}

void SerializedFileSeeds(const fs::path& folder)
{
    using namespace orvan::test;
    Put(folder, "version17", HandWrittenVersion17File());
    Put(folder, "version17-common-strings", HandWrittenVersion17CommonStringFile());
    Put(folder, "version8-big-endian", HandWrittenVersion8BigEndianFile());
    // Five versions in both byte orders give ten files, named like "two-objects-17-little" and
    // "two-objects-8-big".
    for (uint32_t version : {17u, 15u, 14u, 9u, 8u})
    {
        for (bool bigEndian : {false, true})
            Put(folder, "two-objects-" + std::to_string(version) + (bigEndian ? "-big" : "-little"), WriteSerializedFile(TwoObjectContents(version, bigEndian)));
    }
}

// Builds a small tree by naming the root, node 0, and then adding nodes depth first.
// AddTypeTreeNode returns the new node's index, which serves as the parent for the next level:
// m_Name holds Array, and Array holds size and data. Keep each child directly after its parent's
// earlier children, since the parent is given by index.
TypeTree SampleTree()
{
    using orvan::test::AddTypeTreeNode;
    TypeTree tree;
    tree.AddNodeString(tree.m_Nodes[0].m_TypeStrOffset, "Sample");
    tree.AddNodeString(tree.m_Nodes[0].m_NameStrOffset, "Base");
    AddTypeTreeNode(tree, 0, "int", "m_Count", 4);
    const size_t text = AddTypeTreeNode(tree, 0, "string", "m_Name", -1, 0x8000);
    const size_t array = AddTypeTreeNode(tree, text, "Array", "Array", -1, 0x4001);
    // The array mark is set on the node directly, as it is not among the arguments passed to
    // AddTypeTreeNode.
    tree.m_Nodes[array].m_IsArray = 1;
    AddTypeTreeNode(tree, array, "int", "size", 4, 1);
    AddTypeTreeNode(tree, array, "char", "data", 1, 1);
    AddTypeTreeNode(tree, 0, "Speedometer", "m_Gauge", 8, 0x40);
    return tree;
}

// The type-tree target's first byte: index of the file version in its table, high bit for swap.
uint8_t VersionByte(int version, bool swap)
{
    // Version 5 maps to index 0, so version 17 gives 12, and 12 | 0x80 = 140 when swapped. The
    // index must stay below 128, or it would run into the swap bit.
    return static_cast<uint8_t>((version - 5) | (swap ? 0x80 : 0));
}

void TypeTreeSeeds(const fs::path& folder)
{
    const TypeTree tree = SampleTree();
    for (bool swap : {false, true})
    {
        // TypeTreeBlob is not told the version, so for one byte order these two seeds differ in
        // their first byte alone. The recursive form below does take the version, so its bytes are
        // built separately for 9, 8 and 6.
        for (int version : {17, 10})
        {
            Bytes bytes{VersionByte(version, swap)};
            const Bytes blob = orvan::test::TypeTreeBlob(tree, swap);
            bytes.insert(bytes.end(), blob.begin(), blob.end());
            Put(folder, "blob-" + std::to_string(version) + (swap ? "-swapped" : ""), bytes);
        }
        for (int version : {9, 8, 6})
        {
            Bytes bytes{VersionByte(version, swap)};
            const Bytes recursive = orvan::test::TypeTreeRecursive(tree, version, swap);
            bytes.insert(bytes.end(), recursive.begin(), recursive.end());
            Put(folder, "recursive-" + std::to_string(version) + (swap ? "-swapped" : ""), bytes);
        }
    }
}

void ArchiveSeeds(const fs::path& folder)
{
    using namespace orvan::test;
    // Each of the four kinds is written with and without streaming, giving eight archives over the
    // same two files. Their contents add up to 5000 bytes, and the second file starts at 3000,
    // which is not a multiple of the 2048 given to AddBlock.
    for (int kind : {0, 1, 2, 3})
    {
        for (bool streamed : {false, true})
        {
            ArchiveWriter writer;
            writer.AddFile("level0", MakeCompressibleBytes(3000, 1));
            writer.AddFile("sharedassets0.assets", MakeCompressibleBytes(2000, 2));
            writer.AddBlock(kind, streamed, 2048);
            Put(folder, "current-kind" + std::to_string(kind) + (streamed ? "-streamed" : ""), writer.Build().bytes);
        }
    }
    ArchiveWriter compressedTables;
    compressedTables.AddFile("level0", MakeCompressibleBytes(500, 3));
    // The low value 2 is the LZ4 kind, numbered as in the decompressor target, where LZMA is 1.
    compressedTables.headerFlags = 0x40 | 2;
    Put(folder, "current-lz4-tables", compressedTables.Build().bytes);
    const std::vector<LegacyDirectoryEntry> entries = {{"mainData", MakeCompressibleBytes(700, 4)}, {"level0", MakeCompressibleBytes(300, 5)}};
    // Both archives hold the same entries and differ in the signature passed to the builder.
    Put(folder, "legacy-raw", BuildLegacyStreamedArchive("OrvanRaw", 3, entries));
    Put(folder, "legacy-web", BuildLegacyStreamedArchive("OrvanWeb", 3, entries));
    const Bytes stream = MakeCompressibleBytes(1500, 6);
    // The entries cover 1000 + 500 = 1500 bytes and the blocks 1024 + 476 = 1500, matching the
    // stream; change these numbers together. Entry "b" starts at 1000, inside the LZ4 block, and
    // ends in the LZMA block, so reading it crosses a block boundary.
    Put(folder, "legacy-archive", BuildLegacyArchive(stream, {{0, 1000, 0, "a"}, {1000, 500, 0, "b"}}, {{2, false, 1024}, {1, false, 476}}));
}

void DecompressorSeeds(const fs::path& folder)
{
    using namespace orvan::test;
    // The size must agree with the room written into each seed below: 0xA0, 0x0F is 0x0FA0 = 4000
    // in little-endian order. The low byte also sets the target's chunk size for streams, 1 + 160
    // % 64 = 33 bytes.
    const Bytes data = MakeCompressibleBytes(4000, 7);
    for (int kind : {1, 2, 3})
    {
        for (bool streamed : {false, true})
        {
            // The target's codec byte counts from LZMA (kind 1); 4000 bytes of room.
            Bytes bytes{static_cast<uint8_t>((kind - 1) | (streamed ? 0x80 : 0)), 0xA0, 0x0F, 0, 0};
            const Bytes compressed = CompressBlock(kind, data);
            bytes.insert(bytes.end(), compressed.begin(), compressed.end());
            Put(folder, "kind" + std::to_string(kind) + (streamed ? "-streamed" : ""), bytes);
        }
    }
}

void BootConfigSeeds(const fs::path& folder)
{
    // No zero byte here, so the target takes all of it as text and passes no arguments.
    Put(folder, "keys", Text("gfx-enable-gfx-jobs=1\nwait-for-native-debugger=0\n# comment\nkey = spaced value \r\nflag\n"));
    // An octal escape takes up to three digits, so "\0004" is a zero byte followed by the
    // character 4; "\04" would be a single byte of value 4. The arguments come out as
    // "-force-gles", "-job-worker-count" and "4", repeating a key that the text sets to 3.
    Put(folder, "keys-and-arguments", Text("job-worker-count=3\n\0-force-gles\0-job-worker-count\0004"));
}

void CommandLineSeeds(const fs::path& folder)
{
    Put(folder, "flags", Text("player\0-batchmode\0-logFile\0out.txt\0-screen-width\0-5\0-stackTraceLogType\0Full"));
    // The written "\0" at the end survives, because Text drops just the implicit terminator. The
    // target therefore sees seven arguments, the last one empty, along with a lone dash and a
    // double-dash name.
    Put(folder, "values", Text("player\0-a\0b\0-\0c\0--d\0"));
}

void JsonDocumentSeeds(const fs::path& folder)
{
    Put(folder, "object", Text("{\"a\":[1,-2,3.5e3,true,false,null],\"b\":{\"c\":\"\\u00e9\\ud83d\\ude00\\n\"},\"d\":{}}"));
    // The two integers are the limits of 64-bit numbers: 2^64 - 1 unsigned and -2^63 signed.
    Put(folder, "non-finite", Text("{\"n\":NaN,\"i\":-Infinity,\"s\":Inf,\"big\":18446744073709551615,\"neg\":-9223372036854775808}"));
    // The key "m" appears twice in the same object, so this seed covers duplicate keys as well as
    // nesting.
    Put(folder, "nested", Text("{\"serializedVersion\":\"2\",\"m\":[[[{\"x\":0.1}]]],\"m\":[]}"));
}

void PropertyListSeeds(const fs::path& folder)
{
    Put(folder, "dictionary", Text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n"
                                   "\t<key>name</key>\n\t<string>Orvan &amp; co</string>\n\t<key>count</key>\n\t<integer>-42</integer>\n"
                                   "\t<key>ratio</key>\n\t<real>0.5</real>\n\t<key>on</key>\n\t<true/>\n"
                                   "\t<key>when</key>\n\t<date>2026-12-18T10:00:00Z</date>\n\t<key>bytes</key>\n\t<data>AAEC</data>\n"
                                   "\t<key>list</key>\n\t<array>\n\t\t<string>a</string>\n\t\t<dict/>\n\t</array>\n</dict>\n</plist>\n"));
    // Has an array as its root and no DOCTYPE, unlike the dictionary above, and its integer, 2^64
    // - 1, does not fit a signed 64-bit value.
    Put(folder, "array", Text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array><false/><integer>18446744073709551615</integer></array>\n</plist>\n"));
}

void InputScriptSeeds(const fs::path& folder)
{
    // Mixes a comment, a blank line, events timed by "frame" and one timed by "t". The frames are
    // not in ascending order: screen-connect at 1 follows app at 80.
    Put(folder, "events", Text("# a comment\n\n"
                               "{\"frame\":30,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"began\",\"x\":160.5,\"y\":300.0}]}\n"
                               "{\"t\":1.5,\"type\":\"accel\",\"x\":0.3,\"y\":-0.9,\"z\":0.1}\n"
                               "{\"frame\":60,\"type\":\"key\",\"input\":\"a\",\"modifiers\":[\"shift\",\"command\"]}\n"
                               "{\"frame\":70,\"type\":\"text\",\"insert\":\"Bob\"}\n"
                               "{\"frame\":80,\"type\":\"app\",\"event\":\"resign-active\"}\n"
                               "{\"frame\":1,\"type\":\"screen-connect\",\"id\":2,\"width\":1920,\"height\":1080,\"scale\":1}\n"
                               "{\"frame\":4,\"type\":\"controller\",\"index\":0,\"button\":\"a\",\"pressed\":true}\n"
                               "{\"frame\":8,\"type\":\"remote-notification\",\"payload\":{\"aps\":{\"badge\":1},\"list\":[1,2.5,null]}}\n"
                               "{\"frame\":11,\"type\":\"motion\",\"gravity\":[0.0,-1.0,0.0],\"attitude\":[0.0,0.0,0.5,0.5]}\n"));
}


void MovieDecoderSeeds(const fs::path& folder)
{
    std::string error;
    testing_video::MovieSpec spec;
    // Six frames stay below the target's limit of 64 per track, so its loop can reach the end of
    // the video.
    spec.frameCount = 6;
    const std::vector<uint8_t> movie = testing_video::WriteMovie(spec, error);
    Put(folder, "clip", movie);
    // The spec is reused, so this movie keeps the six frames and changes just the audio.
    spec.audioChannels = 0;
    Put(folder, "silent", testing_video::WriteMovie(spec, error));
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // Both calls come before the first builder runs, in the same order as the fuzz targets' own
    // start-up.
    SetCurrentThreadAsMainThread();
    InitializeMainThreadAllocators();
    const fs::path out = argv[1];
    // The folder under the output is the target's name, so a renamed or added target needs its
    // line here changed too.
    SerializedFileSeeds(out / "FuzzSerializedFile");
    TypeTreeSeeds(out / "FuzzTypeTree");
    ArchiveSeeds(out / "FuzzArchive");
    DecompressorSeeds(out / "FuzzDecompressor");
    BootConfigSeeds(out / "FuzzBootConfig");
    CommandLineSeeds(out / "FuzzCommandLine");
    JsonDocumentSeeds(out / "FuzzJsonDocument");
    PropertyListSeeds(out / "FuzzPropertyList");
    InputScriptSeeds(out / "FuzzInputScript");
    MovieDecoderSeeds(out / "FuzzMovieDecoder");
    // Level files are serialized files; the sample data's first scene is a good extra input.
    SerializedFileSeeds(out / "FuzzSceneLoad");
    return 0;
}
