# Checks that every signal of a socket, network reply or process that src/ connects to is connected through
# IoSignal::connect or IoSignal::handOn (src/platform/IoSignal.h), which run its handler under an IoSignalScope: no
# question may be asked inside such a handler, and only a marked handler is refused one. Run as a test:
#   cmake -DSOURCE_DIR=<src> -P CheckIoSignals.cmake
# Every "&Class::signal" of the classes below, or of a class of src/ derived from one, is looked at: the call it is an
# argument of must be IoSignal::connect( or IoSignal::handOn( (or a disconnect(), which connects nothing). Anything
# else, a plain connect() whatever its connection type, or the signal taken outside a call, is named with its file
# and line.
cmake_minimum_required(VERSION 3.25)

set(QUAVERO_IO_CLASSES
  QNetworkReply QNetworkAccessManager QAbstractSocket QTcpSocket QUdpSocket QSslSocket QLocalSocket QTcpServer
  QLocalServer QProcess QIODevice)
set(QUAVERO_IO_SIGNALS
  finished readyRead readyReadStandardOutput readyReadStandardError errorOccurred started stateChanged bytesWritten
  channelReadyRead channelBytesWritten aboutToClose readChannelFinished connected disconnected hostFound
  newConnection pendingConnectionAvailable acceptError downloadProgress uploadProgress redirected redirectAllowed
  metaDataChanged requestSent socketStartedConnecting encrypted sslErrors peerVerifyError modeChanged
  encryptedBytesWritten preSharedKeyAuthenticationRequired authenticationRequired proxyAuthenticationRequired)

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "CheckIoSignals: SOURCE_DIR must name the source folder")
endif()

file(GLOB_RECURSE _sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")

# A class of src/ derived from one of them has their signals too ("&Download::finished").
include("${CMAKE_CURRENT_LIST_DIR}/DerivedClasses.cmake")
quavero_add_derived_classes(QUAVERO_IO_CLASSES "${SOURCE_DIR}" ${_sources})

list(JOIN QUAVERO_IO_CLASSES "|" _classes)
list(JOIN QUAVERO_IO_SIGNALS "|" _signals)
set(_io_signal "&[ \t]*(${_classes})::(${_signals})([^A-Za-z0-9_]|$)")

set(_problems "")
set(_count 0)
foreach(_file IN LISTS _sources)
  file(READ "${SOURCE_DIR}/${_file}" _content)
  set(_from 0)
  while(TRUE)
    string(SUBSTRING "${_content}" ${_from} -1 _rest)
    if(NOT _rest MATCHES "${_io_signal}")
      break()
    endif()
    set(_found "${CMAKE_MATCH_0}")
    set(_signal "${CMAKE_MATCH_1}::${CMAKE_MATCH_2}")
    string(FIND "${_rest}" "${_found}" _at)
    math(EXPR _at "${_from} + ${_at}")
    math(EXPR _from "${_at} + 1")
    math(EXPR _count "${_count} + 1")

    # The call the signal is an argument of: the last "connect(" or "handOn(" before it, in the same statement.
    string(SUBSTRING "${_content}" 0 ${_at} _before)
    string(FIND "${_before}" "connect(" _connect REVERSE)
    string(FIND "${_before}" "handOn(" _hand_on REVERSE)
    set(_call ${_connect})
    if(_hand_on GREATER _connect)
      set(_call ${_hand_on})
    endif()
    set(_marked FALSE)
    if(_call GREATER -1)
      string(SUBSTRING "${_before}" ${_call} -1 _arguments)
      set(_head_start 0)
      if(_call GREATER 10)
        math(EXPR _head_start "${_call} - 10")
      endif()
      math(EXPR _head_length "${_call} - ${_head_start}")
      string(SUBSTRING "${_before}" ${_head_start} ${_head_length} _head)
      if(NOT _arguments MATCHES ";" AND (_head MATCHES "IoSignal::$" OR _head MATCHES "dis$"))
        set(_marked TRUE)
      endif()
    endif()
    if(NOT _marked)
      string(REGEX MATCHALL "\n" _breaks "${_before}")
      list(LENGTH _breaks _line)
      math(EXPR _line "${_line} + 1")
      string(APPEND _problems "  src/${_file}:${_line}: ${_signal} is connected without IoSignal::connect or "
                              "IoSignal::handOn: its handler would run unmarked\n")
    endif()
  endwhile()
endforeach()

if(_problems)
  message(FATAL_ERROR "Handlers of I/O signals that may ask the user inside the signal:\n${_problems}")
endif()
message(STATUS "I/O signals connected through IoSignal (${_count} places)")
