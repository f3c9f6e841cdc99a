# Fails unless every kept operation that the hot module calls is undefined in it (bound to the client
# when it loads) and none is defined in it.
set(kept
  "Tessel::IReadOnlyListUtils::IndexOf<std::vector<std::shared_ptr<Engine::SceneObject>"
  "Tessel::IReadOnlyListUtils::IndexOf<std::vector<int,"
  "Tessel::IReadOnlyListUtils::Contains<std::vector<int,"
  "Tessel::IReadOnlyListUtils::FindIndex<std::vector<std::shared_ptr<Engine::SceneObject>"
  "Tessel::IListUtils::Shuffle<std::vector<int, std::allocator<int> >, std::function<int (int)> >"
  "int Tessel::StringConvert::To<int>("
  "SavedAvoidStripped<Runtime::Object>::Objs::CanRead() const"
  "SavedAvoidStripped<Runtime::Object>::FunctionHolder::Instance()")
execute_process(COMMAND ${NM} -C --undefined-only ${MODULE} OUTPUT_VARIABLE undefined RESULT_VARIABLE a)
execute_process(COMMAND ${NM} -C --defined-only ${MODULE} OUTPUT_VARIABLE defined RESULT_VARIABLE b)
if(NOT a EQUAL 0 OR NOT b EQUAL 0)
  message(FATAL_ERROR "nm could not read ${MODULE}")
endif()
foreach(name ${kept})
  string(FIND "${undefined}" "${name}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the module does not call the client's ${name}")
  endif()
  string(FIND "${defined}" "${name}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the module carries its own copy of ${name}")
  endif()
endforeach()
message(STATUS "every kept operation the module calls is the client's")
