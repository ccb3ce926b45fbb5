#pragma once
// Default configurations the configurator gives its three plug-ins (indices into the choices of
// the connection dialog; the serial port is empty until the user picks one).
inline const char* const KDefaultDriverConfig =
    "<serial_driver_configuration><port></port><baud_rate>9</baud_rate><data_bits>1</data_bits>"
    "<stop_bits>0</stop_bits><parity>0</parity><read_timeout>500</read_timeout>"
    "<inter_byte_timeout>5</inter_byte_timeout></serial_driver_configuration>";
inline const char* const KDefaultProtocolConfig =
    "<quenmark_protocol_settings><address_range>4</address_range><base_address>0</base_address>"
    "<crc_polynomial>4129</crc_polynomial><crc_start>32768</crc_start><error_delay>1000</error_delay>"
    "<max_msg_size>256</max_msg_size><virtual_addressing>1</virtual_addressing></quenmark_protocol_settings>";
inline const char* const KDefaultCodecConfig =
    "<qm_qmf_application_codec_settings><segment_size>256</segment_size>"
    "<expected_firmware_code>FNO</expected_firmware_code>"
    "</qm_qmf_application_codec_settings>";
