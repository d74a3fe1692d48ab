# The fuzz targets: a name (its seed corpus is corpus/<name>), the file that defines
# LLVMFuzzerTestOneInput, and the library whose reader of outside bytes it feeds. The
# includer defines folivant_fuzz_target(): a libFuzzer executable in the fuzz build, a
# replay of the corpus under CTest in the normal build.
folivant_fuzz_target(record_scan RecordScanFuzz.cpp folivant_database)
folivant_fuzz_target(view_header ViewHeaderFuzz.cpp folivant_database)
folivant_fuzz_target(registry_store RegistryStoreFuzz.cpp folivant_platform)
folivant_fuzz_target(text_to_int TextToIntFuzz.cpp folivant_core)
folivant_fuzz_target(plain_text PlainTextFuzz.cpp folivant_viewer)
folivant_fuzz_target(rtf RtfFuzz.cpp folivant_viewer)
folivant_fuzz_target(fiction_book FictionBookFuzz.cpp folivant_viewer)
folivant_fuzz_target(zip_archive ZipArchiveFuzz.cpp folivant_viewer)
folivant_fuzz_target(epub EpubFuzz.cpp folivant_viewer)
folivant_fuzz_target(utf8_decoding Utf8DecodingFuzz.cpp folivant_text)
