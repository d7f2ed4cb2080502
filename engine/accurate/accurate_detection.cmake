# The accurate detection: its sources, the letter-pair model (committed, engine/model) and the word
# forms, expanded from Debian's hunspell-ru at build time into a compiled-in automaton, and the word
# frequencies' lookup table.
set(VELTRIX_HUNSPELL_RU_DIC /usr/share/hunspell/ru_RU.dic CACHE FILEPATH "hunspell-ru dictionary")
set(VELTRIX_HUNSPELL_RU_AFF /usr/share/hunspell/ru_RU.aff CACHE FILEPATH "hunspell-ru affix file")
if(NOT EXISTS ${VELTRIX_HUNSPELL_RU_DIC} OR NOT EXISTS ${VELTRIX_HUNSPELL_RU_AFF})
  message(FATAL_ERROR "The Russian dictionary is missing (Debian package hunspell-ru): run scripts/deps.sh build")
endif()

add_executable(make_word_forms ${PROJECT_SOURCE_DIR}/tools/make_word_forms.cpp)
set(word_forms_source ${CMAKE_CURRENT_BINARY_DIR}/word_forms_data.cpp)
add_custom_command(
  OUTPUT ${word_forms_source}
  COMMAND make_word_forms ${VELTRIX_HUNSPELL_RU_DIC} ${VELTRIX_HUNSPELL_RU_AFF} ${word_forms_source}
          --list ${CMAKE_CURRENT_BINARY_DIR}/word_forms.txt
  DEPENDS make_word_forms ${VELTRIX_HUNSPELL_RU_DIC} ${VELTRIX_HUNSPELL_RU_AFF}
  COMMENT "Expanding the hunspell-ru word forms"
  VERBATIM)

# The lane tables of the search, computed from the byte tables and the model by a tool built from
# just the sources they need.
veltrix_generated_source(make_search_lanes search_lanes_data.cpp search_lanes_source
                         "Computing the lane tables of the search"
                         ${PROJECT_SOURCE_DIR}/tools/make_search_lanes.cpp pages/code_page_tables.cpp pages/published_tables.cpp
                         accurate/search_lanes.cpp accurate/ngram.cpp accurate/symbols.cpp pages/unicode_pages.cpp)

# The frequent words' lookup table, made from the committed word counts.
veltrix_generated_source(make_word_frequency_table word_frequency_table.cpp word_frequency_source
                         "Hashing the frequent words" ${PROJECT_SOURCE_DIR}/tools/make_word_frequency_table.cpp)

# Sources named relative to engine/, as the others are; the generated one goes in as objects.
target_sources(veltrix_engine PRIVATE
  accurate/accurate_detection.cpp
  accurate/exact.cpp
  accurate/language.cpp
  accurate/misread_judge.cpp
  accurate/text_evidence.cpp
  recode/lost_bytes.cpp
  recode/lost_bytes_model.cpp
  recode/misread_text.cpp
  pages/other_pages.cpp
  pages/multibyte_pages.cpp
  accurate/ngram.cpp
  accurate/rank.cpp
  accurate/sample.cpp
  accurate/search.cpp
  accurate/symbols.cpp
  accurate/word_forms.cpp
  accurate/word_frequency.cpp
  accurate/search_lanes.cpp
  recode/ways_in.cpp)
add_library(veltrix_word_forms OBJECT ${word_forms_source} ${word_frequency_source})
target_include_directories(veltrix_word_forms PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(veltrix_engine PRIVATE veltrix_word_forms)
add_library(veltrix_search_lanes OBJECT ${search_lanes_source})
target_include_directories(veltrix_search_lanes PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(veltrix_engine PRIVATE veltrix_search_lanes)
# The per-prefix sums over 24 lanes are the hot loop of the accurate run.
set_source_files_properties(accurate/search.cpp PROPERTIES COMPILE_OPTIONS -O3)
